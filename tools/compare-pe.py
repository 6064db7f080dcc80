#!/usr/bin/env python3
"""Compares two builds of a Windows program (or of its debugging file).

    compare-pe.py A B

Exits 0 when the files are identical; otherwise names what differs: the
headers, and each section by name with the count of bytes that differ.
"""
import struct
import sys


def sections(data):
    """(name, start, end) for the headers and each section's bytes in the file."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    count = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    table = pe + 24 + optional_size
    symbols, symbol_count = struct.unpack_from("<II", data, pe + 12)
    string_table = symbols + 18 * symbol_count if symbols else 0
    parts = [("headers", 0, table + 40 * count)]
    for i in range(count):
        raw_name, _, _, raw_size, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
        name = raw_name.rstrip(b"\0").decode("ascii", "replace")
        if name.startswith("/") and string_table:  # a long name, in the string table
            start = string_table + int(name[1:])
            name = data[start:data.index(b"\0", start)].decode("ascii", "replace")
        parts.append((name, raw, raw + raw_size))
    return parts


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    with open(argv[1], "rb") as f:
        a = f.read()
    with open(argv[2], "rb") as f:
        b = f.read()
    if a == b:
        print("identical: %s and %s (%d bytes)" % (argv[1], argv[2], len(a)))
        return 0
    print("DIFFERENT: %s (%d bytes) and %s (%d bytes)" % (argv[1], len(a), argv[2], len(b)))
    try:
        parts_a, parts_b = sections(a), sections(b)
    except (struct.error, ValueError):
        print("  not both Windows programs")
        return 1
    if [p[0] for p in parts_a] != [p[0] for p in parts_b]:
        print("  different sections: %s / %s" % ([p[0] for p in parts_a], [p[0] for p in parts_b]))
        return 1
    for (name, start_a, end_a), (_, start_b, end_b) in zip(parts_a, parts_b):
        x, y = a[start_a:end_a], b[start_b:end_b]
        if x != y:
            differing = sum(1 for i, j in zip(x, y) if i != j) + abs(len(x) - len(y))
            print("  %s: %d of %d bytes differ" % (name, differing, max(len(x), len(y))))
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
