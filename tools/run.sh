#!/usr/bin/env bash
# Builds Unsnarler.exe (win64) and runs it under Wine until it is closed or this
# script is stopped (Ctrl+C).
#
#   tools/run.sh [--prefix DIR] [--screenshot FILE]
#
# Wine prefix: --prefix DIR, else $WINEPREFIX when set, else a prefix of its own
# in build/run/wineprefix (your ~/.wine is never touched unless you name it).
# Display: the current $DISPLAY; without one a virtual display is started and a
# screenshot of the window is saved (default build/run/unsnarler.png). With
# --screenshot a screenshot is saved on any display.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

prefix=${WINEPREFIX:-}
screenshot=""
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) prefix=${2:?--prefix needs a folder}; shift 2 ;;
    --screenshot) screenshot=${2:?--screenshot needs a file name}; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) echo "run.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -n "$prefix" ] || prefix="$root/build/run/wineprefix"
case "$prefix" in /*) ;; *) prefix="$PWD/$prefix" ;; esac

"$root/tools/setup.sh" || exit 1

echo "run: building Unsnarler.exe (win64)"
cd "$root"
{ cmake --preset win64 >/dev/null && cmake --build --preset win64 -j2 --target Unsnarler; } || {
  echo "run: build failed" >&2; exit 1; }
exe="$root/build/win64/app/Unsnarler.exe"

source "$root/tools/display.sh"
had_display=${DISPLAY:-}
quill_ensure_display || exit 1
if [ -z "$had_display" ] && [ -z "$screenshot" ]; then
  screenshot="$root/build/run/unsnarler.png"
fi

app_pid=""
stop() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  eval "$QUILL_CLEANUP"
}
trap stop EXIT
trap 'exit 130' INT TERM

echo "run: Wine prefix $prefix"
mkdir -p "$(dirname "$prefix")"
QUILL_WINEPREFIX="$prefix" "$root/tools/wine-run.sh" "$exe" &
app_pid=$!

if [ -n "$screenshot" ]; then
  # Wait for the window (its caption begins with "Unsnarler"), let it paint, then shoot it.
  window=""
  for _ in $(seq 1 240); do
    kill -0 "$app_pid" 2>/dev/null || { echo "run: Unsnarler.exe ended before its window appeared" >&2; exit 1; }
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"Unsnarler  v/ {print $1; exit}')
    [ -n "$window" ] && break
    sleep 0.5
  done
  if [ -z "$window" ]; then
    echo "run: the window did not appear within two minutes" >&2
  else
    sleep 3
    mkdir -p "$(dirname "$screenshot")"
    if import -window "$window" "$screenshot" 2>/dev/null || import -window root "$screenshot"; then
      echo "run: screenshot saved to $screenshot"
    else
      echo "run: could not save a screenshot" >&2
    fi
  fi
fi

echo "run: Unsnarler is running on display $DISPLAY; close its window or press Ctrl+C to stop"
wait "$app_pid"
status=$?
app_pid=""
exit $status
