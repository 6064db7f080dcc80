#!/usr/bin/env bash
# Runs a 32-bit Windows program under the 32-bit Wine of tools/win32-root.sh:
# tools/wine-run.sh itself, unchanged, inside that root (same prefix rules,
# lanes and displays). CTest uses it as the emulator of the 32-bit test build:
#   tools/wine32-run.sh path/to/program.exe [args...]
exec "$(dirname "$0")/win32-root.sh" run "$(cd "$(dirname "$0")" && pwd)/wine-run.sh" "$@"
