#!/usr/bin/env python3
"""Reads a Windows shortcut (.lnk, the Shell Link binary format) and prints what it starts as
JSON: target (from the link information: local base path and common suffix, the Unicode forms
where present, else the ANSI ones in CODEPAGE), arguments, working_dir, icon and comment.
    read_lnk.py FILE.lnk [CODEPAGE]   (CODEPAGE: the ANSI code page, default gbk)"""
import json
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = 0x10, 0x20, 0x40, 0x80
SHELL_LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")


def c_string(data, offset, codepage):
    end = data.index(b"\0", offset)
    return data[offset:end].decode(codepage)


def c_wstring(data, offset):
    end = offset
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[offset:end].decode("utf-16-le")


def read(data, codepage):
    if len(data) < 0x4C or struct.unpack_from("<I", data, 0)[0] != 0x4C or \
            data[4:20] != SHELL_LINK_CLSID:
        raise ValueError("not a shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    pos = 0x4C
    if flags & HAS_ID_LIST:
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    result = {"target": None}
    if flags & HAS_LINK_INFO:
        info = data[pos:pos + struct.unpack_from("<I", data, pos)[0]]
        header_size, info_flags, _, base, _, suffix = struct.unpack_from("<IIIIII", info, 4)
        if info_flags & 1:  # VolumeIDAndLocalBasePath
            if header_size >= 0x24:
                base_w, suffix_w = struct.unpack_from("<II", info, 28)
                result["target"] = c_wstring(info, base_w) + c_wstring(info, suffix_w)
            else:
                result["target"] = c_string(info, base, codepage) + c_string(info, suffix, codepage)
        pos += len(info)
    # Each string is counted; Wine's counts take in a terminating NUL as well, which is dropped.
    for flag, key in ((HAS_NAME, "comment"), (HAS_RELATIVE_PATH, "relative_path"),
                      (HAS_WORKING_DIR, "working_dir"), (HAS_ARGUMENTS, "arguments"),
                      (HAS_ICON_LOCATION, "icon")):
        if flags & flag:
            count = struct.unpack_from("<H", data, pos)[0]
            pos += 2
            if flags & IS_UNICODE:
                result[key] = data[pos:pos + 2 * count].decode("utf-16-le").rstrip("\0")
                pos += 2 * count
            else:
                result[key] = data[pos:pos + count].decode(codepage).rstrip("\0")
                pos += count
    return result


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        link = read(f.read(), sys.argv[2] if len(sys.argv) > 2 else "gbk")
    print(json.dumps(link, ensure_ascii=False))
