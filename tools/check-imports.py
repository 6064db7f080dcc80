#!/usr/bin/env python3
"""Checks that a Windows program loads at start-up only DLLs that Windows
always takes from its own system folder.

    check-imports.py PROGRAM.exe [--delete-on-failure]

The static imports of a program are loaded before any of its code runs, by the
ordinary search, which looks in the program's own folder first. Unsnarler runs
with administrator rights from wherever the user saved it (often Downloads), so
a DLL of such a name placed beside it would run elevated. Only the DLLs that
Windows lists as known DLLs (HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session
Manager\\KnownDLLs; the same list in every Windows 10 and 11) are exempt from
that search; every other library is delay-loaded, after the program has
restricted the search to the system folder.

It also checks that every function of a delay-loaded library starts out
pointing at the code that loads the library on the first call: a pointer that
holds nothing there would send that first call to a stray address.

Prints the static imports; exits 1 when a static import is not on the list or
a delay-load pointer is empty (and with --delete-on-failure removes the
program, so that a build does not leave it behind as if it were fine).
"""
import os
import struct
import sys

# Windows' known DLLs, in lower case. ntdll.dll is mapped by the kernel into
# every process before the loader runs; it is never searched for.
KNOWN_DLLS = {
    "advapi32.dll", "clbcatq.dll", "combase.dll", "comdlg32.dll", "coml2.dll", "difxapi.dll",
    "gdi32.dll", "gdiplus.dll", "imagehlp.dll", "imm32.dll", "kernel32.dll", "msctf.dll",
    "msvcrt.dll", "normaliz.dll", "nsi.dll", "ole32.dll", "oleaut32.dll", "psapi.dll",
    "rpcrt4.dll", "sechost.dll", "setupapi.dll", "shcore.dll", "shell32.dll", "shlwapi.dll",
    "user32.dll", "wldap32.dll", "ws2_32.dll", "ntdll.dll",
}


class PeFile:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        if self.data[:2] != b"MZ":
            raise ValueError("%s is not a Windows program" % path)
        pe = struct.unpack_from("<I", self.data, 0x3C)[0]
        if self.data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("%s has no PE header" % path)
        sections = struct.unpack_from("<H", self.data, pe + 6)[0]
        optional_size = struct.unpack_from("<H", self.data, pe + 20)[0]
        optional = pe + 24
        magic = struct.unpack_from("<H", self.data, optional)[0]
        self.pointer = "<I" if magic == 0x10B else "<Q"
        self.image_base = struct.unpack_from(self.pointer, self.data, optional + (28 if magic == 0x10B else 24))[0]
        directories = optional + (96 if magic == 0x10B else 112)  # PE32 or PE32+
        self.directories = [struct.unpack_from("<II", self.data, directories + 8 * i) for i in range(16)]
        table = optional + optional_size
        self.sections = []
        for i in range(sections):
            _, size, address, raw_size, raw = struct.unpack_from("<8sIIII", self.data, table + 40 * i)
            self.sections.append((address, max(size, raw_size), raw))

    def offset(self, rva):
        for address, size, raw in self.sections:
            if address <= rva < address + size:
                return rva - address + raw
        raise ValueError("address 0x%x lies in no section" % rva)

    def text(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def imports(self):
        """The names of the DLLs in the import table."""
        rva, _ = self.directories[1]
        found = []
        if not rva:
            return found
        at = self.offset(rva)
        while True:
            entry = self.data[at:at + 20]  # one import descriptor; all zero ends the table
            if entry == b"\0" * 20:
                return found
            found.append(self.text(struct.unpack_from("<I", entry, 12)[0]))
            at += 20


    def empty_pointers(self):
        """The addresses of pointers that the loader moves with the program (its base
        relocations) but that point below it: nothing is there. Such a pointer is
        what a delay-load function is left with when its loading code is missing."""
        rva, size = self.directories[5]
        empty = []
        at = self.offset(rva) if rva else 0
        end = at + size
        kind = 3 if self.pointer == "<I" else 10  # HIGHLOW or DIR64
        while rva and at < end:
            page, block = struct.unpack_from("<II", self.data, at)
            if block < 8:
                break
            for (entry,) in struct.iter_unpack("<H", self.data[at + 8:at + block]):
                if entry >> 12 == kind:
                    target = page + (entry & 0xFFF)
                    if struct.unpack_from(self.pointer, self.data, self.offset(target))[0] < self.image_base:
                        empty.append("0x%x" % (self.image_base + target))
            at += block
        return empty


def main():
    args = [a for a in sys.argv[1:] if a != "--delete-on-failure"]
    if len(args) != 1:
        print(__doc__.strip().splitlines()[3].strip(), file=sys.stderr)
        return 2
    program = args[0]
    pe = PeFile(program)
    static = pe.imports()
    print("static imports: " + ", ".join(static))
    outside = [name for name in static if name.lower() not in KNOWN_DLLS]
    empty = pe.empty_pointers()
    if not outside and not empty:
        return 0
    if outside:
        print("%s loads at start-up, by the ordinary search (its own folder first), DLLs that are not "
              "Windows known DLLs: %s. Delay-load them (cmake/DelayLoad.cmake)." % (program, ", ".join(outside)),
              file=sys.stderr)
    if empty:
        print("%s has pointers that point below the program, at nothing (a delay-load function "
              "without its loading code would crash on its first call; cmake/DelayLoad.cmake): %s"
              % (program, ", ".join(empty)), file=sys.stderr)
    if "--delete-on-failure" in sys.argv[1:]:
        os.remove(program)
    return 1


if __name__ == "__main__":
    sys.exit(main())
