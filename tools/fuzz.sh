#!/usr/bin/env bash
# Runs one fuzz harness (fuzz/NAME's libFuzzer program) for SECONDS:
#   tools/fuzz.sh NAME SECONDS [libFuzzer options...]
#   tools/fuzz.sh ini 600 -runs=10000000        # ends at whichever comes first
# Harnesses: logbin ini text copydata lang (fuzz/CMakeLists.txt). The run starts from
# the seed corpus (fuzz/corpus/NAME) and the inputs found by earlier runs
# (build/native-fuzz/fuzz/work/NAME, which it adds to). An input that fails is
# saved in build/native-fuzz/fuzz/findings/NAME/; copy it into fuzz/corpus/NAME
# once fixed, so the ordinary tests replay it from then on.
# It builds the native-fuzz preset first unless QUILL_FUZZ_BUILD names a
# build tree that is already built (the test command sets it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
name=${1:?usage: fuzz.sh NAME SECONDS [libFuzzer options...]}
seconds=${2:?usage: fuzz.sh NAME SECONDS [libFuzzer options...]}
shift 2

seeds="$root/fuzz/corpus/$name"
[ -d "$seeds" ] || { echo "fuzz.sh: no harness $name (no $seeds)" >&2; exit 2; }
build=${QUILL_FUZZ_BUILD:-}
if [ -z "$build" ]; then
  build="$root/build/native-fuzz"
  (cd "$root" && cmake --preset native-fuzz >/dev/null && cmake --build --preset native-fuzz -j "$(nproc)" --target "fuzz_$name")
fi

work="$build/fuzz/work/$name"
findings="$build/fuzz/findings/$name"
mkdir -p "$work" "$findings"
# 2 GB is far above what any input may take; 10 s far above what one may last.
"$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$findings/" -print_final_stats=1 "$@" "$work" "$seeds"
