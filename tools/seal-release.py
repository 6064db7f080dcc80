#!/usr/bin/env python3
"""Seals a release program: its PE checksum and its SHA-256 file.

    seal-release.py PROGRAM.exe          sets the checksum in the PE header to
                                         the one computed over the file, and
                                         writes PROGRAM.exe.sha256 beside it
    seal-release.py --check PROGRAM.exe  exits 1 unless both are right

The build changes the program after the linker wrote its checksum (the
debugging information is moved out), and signing changes it again; the
checksum is what Windows checks for drivers and what some scanners compare,
so it is computed last. The .sha256 file has the line that `sha256sum -c`
reads ("HASH  NAME", the bare file name, run in the program's folder).
"""
import hashlib
import os
import struct
import sys


def checksum_offset(data):
    if data[:2] != b"MZ":
        raise ValueError("not a Windows program")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE header")
    return pe + 24 + 64  # the optional header's CheckSum, in PE32 and PE32+ alike


def pe_checksum(data):
    """The PE checksum: the file's 16-bit words summed with their carries
    folded back, the checksum field counted as zero, plus the file's length."""
    offset = checksum_offset(data)
    padded = data[:offset] + b"\0\0\0\0" + data[offset + 4:]
    if len(padded) % 2:
        padded += b"\0"
    total = 0
    for (word,) in struct.iter_unpack("<H", padded):
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    total = (total & 0xFFFF) + (total >> 16)
    return (total + len(data)) & 0xFFFFFFFF


def sha256_line(path, data):
    return "%s  %s\n" % (hashlib.sha256(data).hexdigest(), os.path.basename(path))


def main(argv):
    check = "--check" in argv[1:]
    args = [a for a in argv[1:] if a != "--check"]
    if len(args) != 1:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    path = args[0]
    with open(path, "rb") as f:
        data = f.read()
    offset = checksum_offset(data)
    stored = struct.unpack_from("<I", data, offset)[0]
    computed = pe_checksum(data)
    if check:
        ok = True
        if stored != computed:
            print("%s: PE checksum stored 0x%08X, computed 0x%08X" % (path, stored, computed), file=sys.stderr)
            ok = False
        try:
            with open(path + ".sha256", encoding="ascii") as f:
                line = f.read()
        except OSError:
            line = ""
        if line != sha256_line(path, data):
            print("%s.sha256 does not match the program" % path, file=sys.stderr)
            ok = False
        if ok:
            print("%s: PE checksum 0x%08X and %s.sha256 match the file" % (path, computed, os.path.basename(path)))
        return 0 if ok else 1
    # Windows counts a last odd byte as a word of its own, osslsigncode and
    # other tools leave it out: padded to an even length (the byte lies behind
    # everything the loader reads), the file has one checksum for all of them.
    if len(data) % 2:
        data += b"\0"
    computed = pe_checksum(data)
    data = data[:offset] + struct.pack("<I", computed) + data[offset + 4:]
    with open(path, "wb") as f:
        f.write(data)
    with open(path + ".sha256", "w", encoding="ascii", newline="\n") as f:
        f.write(sha256_line(path, data))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
