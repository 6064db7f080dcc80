#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix that belongs to the build tree,
# never the user's own. CTest uses it as the cross-compiling emulator:
#   tools/wine-run.sh path/to/program.exe [args...]
# The prefix is $QUILL_WINEPREFIX, or <build tree>/wineprefix for a program that
# lives in a build tree. It is created on first use. A wineserver is kept alive
# for a short while after the last program ends, so a run of many test programs
# pays Wine's start-up once.
set -euo pipefail

exe=${1:?usage: wine-run.sh program.exe [args...]}

find_build_tree() {
  local dir
  dir=$(cd "$(dirname "$1")" && pwd)
  while [ "$dir" != "/" ]; do
    [ -f "$dir/CMakeCache.txt" ] && { echo "$dir"; return; }
    dir=$(dirname "$dir")
  done
  return 1
}

if [ -z "${QUILL_WINEPREFIX:-}" ]; then
  tree=$(find_build_tree "$exe") || { echo "wine-run.sh: $exe is not in a build tree; set QUILL_WINEPREFIX" >&2; exit 2; }
  QUILL_WINEPREFIX="$tree/wineprefix"
fi
export WINEPREFIX="$QUILL_WINEPREFIX"
export WINEDEBUG=-all
export WINEARCH=win64
# No Mono or Gecko installer dialogs while the prefix is made.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

"$(dirname "$0")/wine-prefix.sh" "$WINEPREFIX"

# Keep the server up for 30 s after the last client; the test command ends it.
wineserver -p30 >/dev/null 2>&1 || true
exec wine "$@"
