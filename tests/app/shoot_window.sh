#!/bin/sh
# Saves the top-level window whose title is CAPTION, title bar included, as the
# virtual display shows it (the display has no window manager: Wine draws the
# frame into the window itself), into the PNG file OUTPUT. Of the X windows
# with that name (Wine may name an inner one too), the largest is the window.
#   shoot_window.sh CAPTION OUTPUT.png
window=$(xwininfo -root -tree | awk -v c="\"$1\"" '
  index($0, c) && match($0, /[0-9]+x[0-9]+\+/) {
    split(substr($0, RSTART, RLENGTH - 1), size, "x")
    if (size[1] * size[2] > best) { best = size[1] * size[2]; id = $1 }
  }
  END { print id }')
[ -n "$window" ] || { echo "shoot_window.sh: no window \"$1\"" >&2; exit 1; }
import -window "$window" "$2.tmp.png" && mv "$2.tmp.png" "$2"
