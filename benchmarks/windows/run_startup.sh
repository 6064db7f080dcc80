#!/usr/bin/env bash
# Start-up and memory of Unsnarler.exe against the same window made with plain
# Win32 calls, in one command (docs/performance.md says how to read the figures):
#
#   benchmarks/windows/run_startup.sh [RUNS [OTHER.EXE]]    (RUNS: default 9)
#
# OTHER.EXE, another build of Unsnarler.exe (a copy of the one before a change),
# is timed in the same rotation, so that before and after meet the same load.
# Builds the win64 program and the benchmark programs, starts a virtual display
# when DISPLAY is unset, and in a Wine prefix of the build tree
# (build/win64/benchprefix):
#  1. startup_benchmark: Unsnarler.exe with a saved state, the bare window and
#     the bare window with the same controls (the plain copy; also with the
#     program's manifest, and with its manifest and opacity), in turns, RUNS
#     starts each, with the ratio to the plain copy rotation by rotation;
#  2. memory after start: each of the two started three times more, left for
#     three seconds after its window shows, then its resident memory read from
#     /proc (RssAnon: anonymous; RssFile: mapped files) and the process ended.
set -euo pipefail
runs=${1:-9}
other=${2:+$(cd "$(dirname "$2")" && pwd)/$(basename "$2")}
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
source tools/display.sh
trap 'eval "$QUILL_CLEANUP"' EXIT
quill_ensure_display

cmake --preset win64 >/dev/null
cmake --build --preset win64 -j2 --target Unsnarler bare_window bare_window_themed startup_benchmark >/dev/null
bench=build/win64/benchmarks/windows
export QUILL_WINEPREFIX=$root/build/win64/benchprefix
winpath() { echo "Z:${1//\//\\}"; }
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
tools/wine-run.sh "$bench/startup_benchmark.exe" "$(winpath "$root/build/win64/app/Unsnarler.exe")" \
  "$(winpath "$root/$bench/bare_window.exe")" 'C:\startbench' "$runs" ${other:+"$(winpath "$other")"}
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

# Memory: the process found by its Windows path, as Wine names it.
folder=$QUILL_WINEPREFIX/drive_c/startbench
size=$(sed -n 's/^Width=//p' "$folder/Unsnarler.ini" | head -1)x$(sed -n 's/^Height=//p' "$folder/Unsnarler.ini" | head -1)
measure() { # NAME PATTERN COMMAND...
  local name=$1 pattern=$2 pid= i
  shift 2
  ( cd "$folder" && WINEPREFIX=$QUILL_WINEPREFIX WINEDEBUG=-all wine "$@" >/dev/null 2>&1 ) &
  local job=$! # waited for alone: a display started above is a job of this shell too
  for i in $(seq 100); do
    pid=$(pgrep -n -f "$pattern" || true)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  sleep 3
  [ -n "$pid" ] && awk -v n="$name" '/^RssAnon|^RssFile/ {printf "%s %s %s kB  ", n, $1, $2} END {print ""}' "/proc/$pid/status"
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  wait "$job" || true
}
echo "memory three seconds after start (kB):"
for i in 1 2 3; do
  measure Unsnarler 'startbench.Unsnarler\.exe' 'C:\startbench\Unsnarler.exe'
  measure "plain copy" 'bare_window\.exe' "$(winpath "$root/$bench/bare_window.exe")" "${size%x*}" "${size#*x}" controls
done
