#!/usr/bin/env bash
# Starts Gallery.exe on the test display, waits for its window, saves a
# screenshot of it, closes it as a user does and checks that the window saved
# its state into the gallery's INI file on the way out.
#   gallery_screenshot.sh TOOLS_DIR PREFIX Gallery.exe uidriver.exe OUTPUT.png
set -uo pipefail
tools=$1 prefix=$2 exe=$3 uidriver=$4 out=$5
export QUILL_WINEPREFIX=$prefix
caption="Control gallery"

ini_files() { ls "$prefix"/drive_c/users/*/AppData/Roaming/Gallery/Gallery.ini 2>/dev/null; }
rm -f $(ini_files) # the state must be this run's

"$tools/wine-run.sh" "$exe" &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT

window=""
for _ in $(seq 1 240); do
  kill -0 $pid 2>/dev/null || { echo "Gallery.exe ended before its window appeared" >&2; exit 1; }
  window=$(xwininfo -root -tree 2>/dev/null | awk -v c="\"$caption\"" 'index($0, c) {print $1; exit}')
  [ -n "$window" ] && break
  sleep 0.25
done
[ -n "$window" ] || { echo "the gallery's window did not appear" >&2; exit 1; }

# The window paints once the message loop runs; give it a moment, then shoot
# into another name and rename, so the file appears whole.
sleep 1.5
mkdir -p "$(dirname "$out")"
import -window "$window" "$out.tmp.png" && mv "$out.tmp.png" "$out" || { echo "no screenshot" >&2; exit 1; }
echo "screenshot: $out"

"$tools/wine-run.sh" "$uidriver" --caption "$caption" close >/dev/null || { echo "cannot close the gallery" >&2; exit 1; }
for _ in $(seq 1 120); do kill -0 $pid 2>/dev/null || break; sleep 0.25; done
kill -0 $pid 2>/dev/null && { echo "Gallery.exe did not end after its window closed" >&2; exit 1; }
trap - EXIT

ini=$(ini_files | head -n 1)
[ -n "$ini" ] || { echo "the gallery saved no INI file" >&2; exit 1; }
for key in '\[frmGallery\]' '^pathFolder=' '^spnFloat=' '^lstItems=' '^logViewer='; do
  grep -q "$key" "$ini" || { echo "the saved state lacks $key" >&2; cat "$ini" >&2; exit 1; }
done
echo "state saved: $ini"
