#!/usr/bin/env bash
# Builds Unsnarler.exe (win64) and runs it under Wine until it is closed or this
# script is stopped (Ctrl+C).
#
#   tools/run.sh [--prefix DIR | --no-demo] [--screenshot FILE]
#
# By default it runs the offline demo: a Wine prefix of its own
# (build/run/demo-prefix), seeded when it is created with a broken launcher
# installation to clean, and a local HTTPS server that hands out a small demo
# installer of ours, signed on the spot; Unsnarler's installer settings point
# at that server. No network is needed.
# --no-demo runs the plain program in build/run/wineprefix; --prefix DIR (or
# $WINEPREFIX) runs it in a prefix you name, never seeded (your ~/.wine is never
# touched unless you name it).
# Display: the current $DISPLAY; without one a virtual display is started and a
# screenshot of the window is saved (default build/run/unsnarler.png); in the
# demo the run is started first, so the screenshot shows a finished run. With
# --screenshot a screenshot is saved on any display.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

prefix=${WINEPREFIX:-}
screenshot=""
demo=1
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) prefix=${2:?--prefix needs a folder}; shift 2 ;;
    --no-demo) demo=0; shift ;;
    --screenshot) screenshot=${2:?--screenshot needs a file name}; shift 2 ;;
    -h|--help) sed -n '2,21p' "$0"; exit 0 ;;
    *) echo "run.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
# A prefix the user names is never seeded.
[ -n "$prefix" ] && demo=0
if [ -z "$prefix" ]; then
  if [ $demo -eq 1 ]; then prefix="$root/build/run/demo-prefix"; else prefix="$root/build/run/wineprefix"; fi
fi
case "$prefix" in /*) ;; *) prefix="$PWD/$prefix" ;; esac

"$root/tools/setup.sh" || exit 1

echo "run: building Unsnarler.exe (win64)"
cd "$root"
targets=(Unsnarler)
[ $demo -eq 1 ] && targets+=(SeedDemo DemoInstaller AddRootCert uidriver)
{ cmake --preset win64 >/dev/null && cmake --build --preset win64 -j2 --target "${targets[@]}"; } || {
  echo "run: build failed" >&2; exit 1; }
exe="$root/build/win64/app/Unsnarler.exe"
# The translations we keep go to "Lang\" beside the program (system menu > Language).
mkdir -p "$root/build/win64/app/Lang" && cp "$root"/lang/*.ini "$root/build/win64/app/Lang/"

source "$root/tools/display.sh"
had_display=${DISPLAY:-}
quill_ensure_display || exit 1
if [ -z "$had_display" ] && [ -z "$screenshot" ]; then
  screenshot="$root/build/run/unsnarler.png"
fi

app_pid=""
demo_state="$root/build/run/demo"
stop() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ $demo -eq 1 ] && "$root/tools/demo.sh" stop "$demo_state"
  eval "$QUILL_CLEANUP"
}
trap stop EXIT
trap 'exit 130' INT TERM

echo "run: Wine prefix $prefix"
mkdir -p "$(dirname "$prefix")"
if [ $demo -eq 1 ]; then
  # The demo's Recycle Bin (Wine's is the freedesktop trash) stays in the build
  # tree instead of filling yours.
  export XDG_DATA_HOME="$demo_state/xdg-data"
  mkdir -p "$XDG_DATA_HOME/Trash/files" "$XDG_DATA_HOME/Trash/info"
  # Creates and seeds the prefix when it is new.
  "$root/tools/demo.sh" start "$prefix" "$root/build/win64" "$demo_state" || {
    echo "run: demo set-up failed" >&2; exit 1; }
fi
if { [ "$prefix" = "$root/build/run/wineprefix" ] || [ "$prefix" = "$root/build/run/demo-prefix" ]; } &&
   [ ! -f "$prefix/.unsnarler-setup" ]; then
  # Our own prefixes only: Wine draws the window frames itself (a virtual
  # display has no window manager to do it), so the screenshot shows the
  # caption. (Wine has no Calibri, the window's font: the program itself draws
  # with Carlito, which has its metrics, as it does in a player's prefix.)
  "$root/tools/wine-prefix.sh" "$prefix"
  WINEPREFIX="$prefix" WINEDEBUG=-all wine reg add 'HKCU\Software\Wine\X11 Driver' \
    /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 && touch "$prefix/.unsnarler-setup"
fi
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
    if [ $demo -eq 1 ]; then
      # Run the cleanup, as a newcomer would press the button, and wait for its end.
      uidriver() { QUILL_WINEPREFIX="$prefix" "$root/tools/wine-run.sh" "$root/build/win64/tests/support/uidriver.exe" \
        --caption "$caption" "$@" 2>/dev/null | tr -d '\r'; }
      # The caption names the step while the window is still being set up; the
      # driver finds the window by its final caption.
      for _ in $(seq 1 120); do
        caption=$(xwininfo -id "$window" 2>/dev/null | sed -n 's/^xwininfo: Window id: [^"]*"\(.*\)"$/\1/p')
        [[ "$caption" == *" - "* ]] || break
        sleep 0.5
      done
      echo "run: demo: pressing CLEAN && REINSTALL"
      uidriver click --text "CLEAN && REINSTALL" >/dev/null
      for _ in $(seq 1 120); do
        [ "$(uidriver memo | tail -n 1)" = "=== Cleanup complete ===" ] && break
        sleep 0.5
      done
      uidriver memo | sed 's/^/run: demo: | /'
    fi
    sleep 3
    mkdir -p "$(dirname "$screenshot")"
    if import -window "$window" "$screenshot" 2>/dev/null || import -window root "$screenshot"; then
      echo "run: screenshot saved to $screenshot"
    else
      echo "run: could not save a screenshot" >&2
    fi
  fi
fi

[ $demo -eq 1 ] && [ -z "$screenshot" ] && echo "run: demo: press CLEAN && REINSTALL to clean the seeded installation"
echo "run: Unsnarler is running on display $DISPLAY; close its window or press Ctrl+C to stop"
wait "$app_pid"
status=$?
app_pid=""
exit $status
