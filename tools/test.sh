#!/usr/bin/env bash
# The test command: installs what is missing, configures and builds the three
# builds, runs the native tests and the win64 tests under Wine, and exits
# non-zero when anything fails. A second run only rebuilds what changed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/tools/setup.sh" || exit 1

source "$root/tools/display.sh"
cleanup() {
  # End the wineservers of our prefixes and the display we started.
  for prefix in "$root"/build/*/wineprefix; do
    [ -d "$prefix" ] && WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1
  done
  eval "$QUILL_CLEANUP"
}
trap cleanup EXIT
quill_ensure_display || exit 1

jobs=$(nproc)
status=0
for preset in native native-tsan win64 win32; do
  echo "=== build $preset"
  { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$jobs"; } || { status=1; echo "build $preset FAILED"; }
done

# One wineserver for the whole win64 run, up before any test starts, with Wine's
# background processes started by a program whose output goes nowhere. Otherwise
# the first test program (or a fixture script) starts them, and they hold that
# test's output open until the server ends. A server left from an earlier run
# is ended first: its desktop belongs to that run's display, and Wine reports
# that display's monitors and work area to every program it starts.
warm_wine_server() {
  local prefix="$root/build/win64/wineprefix"
  WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1
  WINEPREFIX="$prefix" wineserver -w >/dev/null 2>&1
  "$root/tools/wine-prefix.sh" "$prefix" || return 1
  WINEPREFIX="$prefix" wineserver -p </dev/null >/dev/null 2>&1
  QUILL_WINEPREFIX="$prefix" "$root/tools/wine-run.sh" cmd.exe /c exit </dev/null >/dev/null 2>&1
  return 0
}

for preset in native native-tsan win64; do
  echo "=== test $preset"
  [ "$preset" = win64 ] && warm_wine_server
  ctest --preset "$preset" -j "$jobs" --no-tests=error || status=1
done

[ $status -eq 0 ] && echo "all builds and tests passed" || echo "FAILURES above"
exit $status
