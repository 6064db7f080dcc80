#!/usr/bin/env bash
# The test command: installs what is missing, configures and builds the builds,
# runs their tests and exits non-zero when anything fails. A second run only
# rebuilds what changed. At the end it prints how long each stage took.
#
#   tools/test.sh                       every build and every test, and the
#                                       release checks (tools/check-reproducible.sh)
#   tools/test.sh win64                 one build and its tests
#   tools/test.sh win64 native -R Ini   some builds; arguments from the first one
#                                       that is not a build name go to ctest
#
# Builds: native (g++, ASan + UBSan), native-tsan (the threaded tests under
# ThreadSanitizer), native-fuzz (clang, libFuzzer harnesses, each run for a short
# smoke), win64 (everything, tests under Wine) and win32 (the release program,
# and the same build with the tests that matter for a 32-bit process, run under
# the 32-bit Wine of tools/win32-root.sh beside the others). The Wine tests get
# the virtual displays, their work area and warm wineservers exactly as in the
# full run.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

all_presets=(native native-tsan native-fuzz win64 win32)
presets=()
while [ $# -gt 0 ] && [[ " ${all_presets[*]} " == *" $1 "* ]]; do
  presets+=("$1")
  shift
done
[ ${#presets[@]} -eq 0 ] && presets=("${all_presets[@]}")
ctest_args=("$@")

stage_names=()
stage_seconds=()
stage_start=0
begin_stage() { stage_start=$SECONDS; echo "=== $1"; }
end_stage() { stage_names+=("$1"); stage_seconds+=($((SECONDS - stage_start))); }
print_timings() {
  echo "=== stage timings"
  local i
  for i in "${!stage_names[@]}"; do
    printf '  %-22s %4d:%02d\n' "${stage_names[$i]}" $((stage_seconds[i] / 60)) $((stage_seconds[i] % 60))
  done
  printf '  %-22s %4d:%02d\n' total $((SECONDS / 60)) $((SECONDS % 60))
}

wants() { [[ " ${presets[*]} " == *" $1 "* ]]; }

begin_stage setup
"$root/tools/setup.sh" $(wants win32 && echo --win32-root) || exit 1
end_stage setup

source "$root/tools/display.sh"
# The Wine of a build tree: this machine's for win64, the 32-bit root's for
# the 32-bit tests (its wineserver speaks another protocol).
in_wine_of() { # TREE CMD...
  local tree=$1
  shift
  if [ "$(basename "$tree")" = win32-tests ]; then
    "$root/tools/win32-root.sh" run "$@"
  else
    "$@"
  fi
}
cleanup() {
  # End the 32-bit lane if it still runs, the wineservers of our prefixes and
  # the displays we started.
  [ -n "${win32_pid:-}" ] && kill "$win32_pid" 2>/dev/null && wait "$win32_pid" 2>/dev/null
  for prefix in "$root"/build/*/wineprefix*/; do
    [ -d "$prefix" ] && in_wine_of "$(dirname "$prefix")" env WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1
  done
  eval "$QUILL_CLEANUP"
  print_timings
}
trap cleanup EXIT
if wants win64 || wants win32; then
  quill_ensure_display || exit 1
fi

jobs=$(nproc)
status=0
# win32 is two builds: the release as players get it, and the same sources and
# flags with the test programs (ccache compiles the shared objects once).
builds=()
for preset in "${presets[@]}"; do
  builds+=("$preset")
  [ "$preset" = win32 ] && builds+=(win32-tests)
done
failed_builds=" "
for preset in "${builds[@]}"; do
  begin_stage "build $preset"
  { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$jobs"; } ||
    { status=1; failed_builds+="$preset "; echo "build $preset FAILED"; }
  end_stage "build $preset"
done

# The win64 tests run in several Wine prefixes at once: the plain tests in
# build/win64/wineprefix, and each test lane (cmake/GoogleTest.cmake) in a prefix
# of its own on a virtual display of its own, so that the lanes' windows, focus,
# processes and registry never meet. A lane's prefix starts as a copy of the
# plain one, which is much faster than making a prefix.
#
# Each prefix gets one wineserver for the whole run, up before any test starts,
# with Wine's background processes started by a program whose output goes
# nowhere. Otherwise the first test program (or a fixture script) starts them,
# and they hold that test's output open until the server ends. A server left
# from an earlier run is ended first: its desktop belongs to that run's display,
# and Wine reports that display's monitors and work area to every program it starts.
lanes_of() { # TREE: the test lanes of a build tree, one a line
  [ -f "$1/test-lanes.txt" ] && cat "$1/test-lanes.txt"
  return 0
}
start_lane_displays() { # TREE: a display for each lane, in QUILL_DISPLAY_<lane>
  local lane display
  for lane in $(lanes_of "$1"); do
    quill_start_display display || return 1
    export "QUILL_DISPLAY_$lane=$display"
  done
}
prepare_wine() { # TREE: its prefixes and warm servers, on the displays already started
  local tree=$1 lane prefix display
  for prefix in "$tree"/wineprefix*/; do
    in_wine_of "$tree" env WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1
    in_wine_of "$tree" env WINEPREFIX="$prefix" wineserver -w >/dev/null 2>&1
  done
  in_wine_of "$tree" "$root/tools/wine-prefix.sh" "$tree/wineprefix" || return 1
  for lane in $(lanes_of "$tree"); do
    prefix="$tree/wineprefix-$lane"
    if [ ! -f "$prefix/system.reg" ]; then
      rm -rf "$prefix" "$prefix.tmp"
      cp -a "$tree/wineprefix" "$prefix.tmp" && mv "$prefix.tmp" "$prefix" || return 1
    fi
    # Its shell folders inside it, as in the prefix it was copied from.
    in_wine_of "$tree" "$root/tools/wine-prefix.sh" "$prefix" || return 1
  done
  warm_wine_server "$tree" "$tree/wineprefix" "$DISPLAY"
  for lane in $(lanes_of "$tree"); do
    display="QUILL_DISPLAY_$lane"
    warm_wine_server "$tree" "$tree/wineprefix-$lane" "${!display}"
  done
}
warm_wine_server() { # TREE PREFIX DISPLAY
  in_wine_of "$1" env DISPLAY="$3" WINEPREFIX="$2" wineserver -p </dev/null >/dev/null 2>&1
  in_wine_of "$1" env DISPLAY="$3" QUILL_WINEPREFIX="$2" "$root/tools/wine-run.sh" cmd.exe /c exit \
    </dev/null >/dev/null 2>&1
  return 0
}

# A subset may leave a build without tests; it is an error only when no build has any.
no_tests=error
[ ${#ctest_args[@]} -gt 0 ] && no_tests=ignore
tests_run=0
count_tests() { ctest --preset "$1" -N "${ctest_args[@]}" 2>/dev/null | sed -n 's/^Total Tests: //p'; }

# The 32-bit tests run beside the others, on displays and in prefixes of their
# own: they mostly wait for the emulated 32-bit Wine, and their program lane
# runs its tests one at a time. Their output is shown when they end.
win32_pid=
win32_log="$root/build/win32-tests/test.log"
win32_time="$root/build/win32-tests/test.seconds"
if wants win32 && [[ "$failed_builds" != *" win32-tests "* ]]; then
  count=$(count_tests win32-tests)
  if [ "${count:-0}" -gt 0 ] || [ "$no_tests" = error ]; then
    tests_run=$((tests_run + ${count:-0}))
    echo "=== test win32 (beside the others; its output follows when it ends)"
    win32_saved_display=$DISPLAY
    displays=ok
    quill_start_display win32_display && DISPLAY=$win32_display &&
      start_lane_displays "$root/build/win32-tests" || displays=failed
    (
      start=$SECONDS
      rc=0
      { [ $displays = ok ] && prepare_wine "$root/build/win32-tests"; } ||
        { rc=1; echo "the 32-bit displays or Wine prefixes could not be prepared"; }
      # Each test keeps a core busy under the emulator.
      ctest --preset win32-tests -j "$jobs" --no-tests=$no_tests "${ctest_args[@]}" || rc=1
      echo $((SECONDS - start)) >"$win32_time"
      exit $rc
    ) >"$win32_log" 2>&1 &
    win32_pid=$!
    DISPLAY=$win32_saved_display
    # The lanes of win64 get displays of their own below.
    for lane in $(lanes_of "$root/build/win32-tests"); do unset "QUILL_DISPLAY_$lane"; done
  fi
fi

for preset in "${presets[@]}"; do
  [ "$preset" = win32 ] && continue # started above
  count=$(count_tests "$preset")
  [ "${count:-0}" -eq 0 ] && [ "$no_tests" = ignore ] && continue
  tests_run=$((tests_run + ${count:-0}))
  begin_stage "test $preset"
  test_jobs=$jobs
  if [ "$preset" = win64 ]; then
    { start_lane_displays "$root/build/win64" && prepare_wine "$root/build/win64"; } ||
      { status=1; echo "the Wine prefixes could not be prepared"; }
    # Tests under Wine spend most of their time waiting (program start, timers,
    # the local server), so twice as many run at once as there are cores.
    test_jobs=$((jobs * 2))
  fi
  ctest --preset "$preset" -j "$test_jobs" --no-tests=$no_tests "${ctest_args[@]}" || status=1
  end_stage "test $preset"
done

if [ -n "$win32_pid" ]; then
  echo "=== test win32 (output)"
  wait "$win32_pid" || status=1
  win32_pid=
  cat "$win32_log"
  stage_names+=("test win32 (beside)")
  stage_seconds+=("$(cat "$win32_time" 2>/dev/null || echo 0)")
fi
# The release as players get it: sealed (PE checksum, .sha256), and the same
# file when built again elsewhere, later and without the compiler cache. Last,
# and only in a whole run: it compiles the release once more.
if wants win32 && [ ${#ctest_args[@]} -eq 0 ] && [[ "$failed_builds" != *" win32 "* ]]; then
  begin_stage "release checks"
  python3 "$root/tools/seal-release.py" --check "$root/build/win32/app/Unsnarler.exe" || status=1
  "$root/tools/check-reproducible.sh" || status=1
  end_stage "release checks"
fi
if [ "$no_tests" = ignore ] && [ $tests_run -eq 0 ]; then
  echo "no test matches: ${ctest_args[*]}"
  status=1
fi

[ $status -eq 0 ] && echo "all builds and tests passed" || echo "FAILURES above"
exit $status
