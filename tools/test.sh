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

for preset in native native-tsan win64; do
  echo "=== test $preset"
  ctest --preset "$preset" -j "$jobs" --no-tests=error || status=1
done

[ $status -eq 0 ] && echo "all builds and tests passed" || echo "FAILURES above"
exit $status
