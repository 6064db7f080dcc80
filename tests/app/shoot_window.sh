#!/bin/sh
# Saves the top-level window whose title is CAPTION, title bar included, as the
# virtual display shows it (the display has no window manager: Wine draws the
# frame into the window itself), into the PNG file OUTPUT.
#   shoot_window.sh CAPTION OUTPUT.png
window=$(xwininfo -root -tree | awk -v c="\"$1\"" 'index($0, c) {print $1; exit}')
[ -n "$window" ] || { echo "shoot_window.sh: no window \"$1\"" >&2; exit 1; }
import -window "$window" "$2.tmp.png" && mv "$2.tmp.png" "$2"
