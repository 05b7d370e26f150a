#!/usr/bin/python3
"""Checks that a Windows executable carries what Explorer and Windows read from it: an icon, a
manifest (with the execution level asked for) and version information naming the product and
version. Prints what it found; exits 1 when something is missing or different.
    pe_resources.py EXE PRODUCT VERSION   (Debian's python3 with python3-pefile)"""
import sys

import pefile

RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 14, 16, 24


def main(path, product, version):
    pe = pefile.PE(path)
    resources = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    types = {entry.id for entry in resources.entries} if resources else set()
    problems = []
    if RT_GROUP_ICON not in types:
        problems.append("no icon")
    manifest = b""
    if RT_MANIFEST in types:
        for entry in resources.entries:
            if entry.id == RT_MANIFEST:
                data = entry.directory.entries[0].directory.entries[0].data.struct
                manifest = pe.get_data(data.OffsetToData, data.Size)
    if b"requestedExecutionLevel" not in manifest:
        problems.append("no manifest with an execution level")
    strings = {}
    for info in getattr(pe, "FileInfo", []) or []:
        for block in info:
            for table in getattr(block, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    print(f"{path}: resource types {sorted(types)}, version strings {strings}")
    if strings.get("ProductName") != product:
        problems.append(f"ProductName is {strings.get('ProductName')!r}")
    if strings.get("ProductVersion") != version:
        problems.append(f"ProductVersion is {strings.get('ProductVersion')!r}")
    for problem in problems:
        print(f"{path}: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
