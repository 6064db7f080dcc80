#!/usr/bin/env bash
# Checks that the release is reproducible: builds the 32-bit release again from
# a copy of the source in another folder, with the clock a day ahead and no
# compiler cache, and compares its Unsnarler.exe and Unsnarler.debug byte for
# byte with those of build/win32 (built first, as by tools/test.sh). On a
# difference it names the parts of the files that differ.
#
#   tools/check-reproducible.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
reference="$root/build/win32/app"
for file in Unsnarler.exe Unsnarler.debug; do
  [ -f "$reference/$file" ] || { echo "check-reproducible: build the win32 release first ($reference/$file)" >&2; exit 2; }
done

work=$(mktemp -d /tmp/unsnarler-reproduce.XXXXXX)
# Kept when the builds differ, to look into.
trap '[ "${status:-1}" -eq 0 ] && rm -rf "$work"' EXIT
# The files of the source as they are now (committed or not), at another path.
mkdir "$work/source"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
  tar --null -T - -c -f - 2>/dev/null) | tar -x -C "$work/source"

echo "check-reproducible: building the release in $work/source, a day later, without the compiler cache"
(
  cd "$work/source"
  export CCACHE_DISABLE=1
  faketime -f '+1d' cmake --preset win32 >/dev/null
  faketime -f '+1d' cmake --build --preset win32 -j "$(nproc)" >"$work/build.log" 2>&1 ||
    { tail -30 "$work/build.log"; exit 1; }
)
status=0
for file in Unsnarler.exe Unsnarler.debug; do
  python3 "$root/tools/compare-pe.py" "$reference/$file" "$work/source/build/win32/app/$file" || status=1
done
[ $status -eq 0 ] || echo "check-reproducible: the second build is kept in $work/source/build/win32"
exit $status
