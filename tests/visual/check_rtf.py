#!/usr/bin/env python3
"""Reads the RTF export of the log viewer with Debian's unrtf, an RTF reader
that is not ours, and checks that it gives back every line of the log in order
(any character), in the colour of its level, bold where the line is bold.

usage: check_rtf.py EMULATOR rtf_export.exe WORKDIR
"""
import html
import os
import re
import subprocess
import sys

# Verbosity2Color on a bright background, by level, and the lines rtf_export writes.
COLOURS = ["#909090", "#808080", "#707070", "#000000", "#cc9900", "#ff7800", "#ff0000"]
LEVELS = [0, 1, 2, 3, 4, 5, 6, 3, 3, 3, 3, 3, 3, 3, 3, 3]
BOLD = {7}


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def decode(fragment):
    """Text of an unrtf HTML fragment: tags dropped, entities (UTF-16 halves too) decoded."""
    text = re.sub(r"<[^>]*>", "", fragment)
    units = re.sub(r"&#(\d+);", lambda m: chr(int(m.group(1))), text)
    units = units.encode("utf-16-le", "surrogatepass").decode("utf-16-le")
    return html.unescape(units)


def main():
    emulator, exporter, workdir = sys.argv[1:4]
    os.makedirs(workdir, exist_ok=True)
    rtf, txt = os.path.join(workdir, "export.rtf"), os.path.join(workdir, "export.txt")
    for f in (rtf, txt):
        if os.path.exists(f):
            os.remove(f)
    subprocess.run([emulator, exporter, windows_path(rtf), windows_path(txt)], check=True, timeout=120)
    expected = open(txt, encoding="utf-8", newline="").read().split("\r\n")
    out = subprocess.run(["unrtf", "--html", rtf], check=True, capture_output=True, timeout=60).stdout.decode("utf-8")
    body = out.split("<body>", 1)[1].rsplit("</body>", 1)[0]
    segments = body.split("<br>")[:-1]  # the text after the last break is the closing tags
    lines = [decode(s).lstrip("\n") for s in segments]
    failures = []
    if lines != expected:
        failures.append("text differs:\n  unrtf:    %r\n  expected: %r" % (lines, expected))
    for i, segment in enumerate(segments[: len(LEVELS)]):
        colours = set(re.findall(r'<font color="(#[0-9a-f]{6})">', segment))
        want = COLOURS[LEVELS[i]]
        if expected[i] and colours != {want}:
            failures.append("line %d: colours %s, expected %s" % (i, sorted(colours), want))
        if (i in BOLD) != ("<b>" in segment):
            failures.append("line %d: bold is %s" % (i, "<b>" in segment))
    table = re.search(r"\{\\colortbl ;([^}]*)\}", open(rtf, encoding="ascii").read())
    entries = ["#%02x%02x%02x" % tuple(int(v) for v in e) for e in re.findall(r"\\red(\d+)\\green(\d+)\\blue(\d+);", table.group(1))]
    if entries != COLOURS:
        failures.append("colour table %s" % entries)
    for f in failures:
        print(f)
    print("checked %d lines" % len(expected))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
