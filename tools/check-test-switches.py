#!/usr/bin/env python3
"""Checks that a build of Unsnarler.exe holds no test switch.

    check-test-switches.py PROGRAM.exe [--delete-on-failure]

The end-to-end tests steer the program through environment values (see
app/TestHooks.h), which any program of the user can set for every later
process of that user, also for the elevated one. Only the program's test build
may read them. Every such name starts with one of PREFIXES; the check looks for
them in the file as ASCII and as UTF-16 text, the two forms a name takes in a
Windows program.

Exits 1 and names what it found when the program holds one (and with
--delete-on-failure removes the program, so that a build does not leave it
behind as if it were fine).
"""
import os
import re
import sys

PREFIXES = ("UNSNARLER_TEST_", "QUILL_TEST_")


def switches_in(data):
    found = set()
    for prefix in PREFIXES:
        ascii_name = re.escape(prefix.encode("ascii")) + rb"[A-Z0-9_]*"
        utf16_name = re.escape(prefix.encode("utf-16-le")) + rb"(?:[A-Z0-9_]\x00)*"
        found.update(m.group().decode("ascii") for m in re.finditer(ascii_name, data))
        found.update(m.group().decode("utf-16-le") for m in re.finditer(utf16_name, data))
    return sorted(found)


def main(argv):
    args = [a for a in argv[1:] if a != "--delete-on-failure"]
    if len(args) != 1:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    path = args[0]
    with open(path, "rb") as f:
        found = switches_in(f.read())
    if not found:
        print("%s holds no test switch" % path)
        return 0
    for name in found:
        print("%s holds the test switch %s" % (path, name), file=sys.stderr)
    if "--delete-on-failure" in argv:
        os.remove(path)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
