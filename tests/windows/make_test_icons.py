#!/usr/bin/env python3
"""Writes the icons of the icon tests' sample program into a folder: two icon files, each image
one solid colour that tells its size apart, and the resource script that builds them in.

  make_test_icons.py FOLDER  ->  FOLDER/first.ico, FOLDER/second.ico, FOLDER/icon_sample.rc

The first icon: 16 px red with its top-left pixel half transparent (an alpha channel), 24 px green
without an alpha channel whose top-left 4 x 4 pixels the mask makes transparent, 32 px blue, 48 px
yellow. The second: 16 px magenta, 32 px cyan. The colours are what tests/platform's icon test
expects."""
import struct
import sys
from pathlib import Path

FIRST = [(16, 0xFF0000, 32), (24, 0x00FF00, 24), (32, 0x0000FF, 32), (48, 0xFFFF00, 32)]
SECOND = [(16, 0xFF00FF, 32), (32, 0x00FFFF, 32)]


def image(size, rgb, bits):
    """One icon image: a bitmap header, the colour rows and the mask rows, both bottom row first."""
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bits, 0, 0, 0, 0, 0, 0)
    red, green, blue = (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF
    colour = bytearray()
    mask = bytearray()
    mask_row_bytes = ((size + 31) // 32) * 4
    for row in reversed(range(size)):
        line = bytearray()
        mask_bits = 0
        for column in range(size):
            transparent = bits == 24 and row < 4 and column < 4
            if bits == 32:
                alpha = 0x80 if (row, column) == (0, 0) else 0xFF
                line += bytes((blue, green, red, alpha))
            else:
                line += bytes((blue, green, red))
            mask_bits = (mask_bits << 1) | (1 if transparent else 0)
        line += b"\0" * (-len(line) % 4)
        colour += line
        mask_bits <<= mask_row_bytes * 8 - size
        mask += mask_bits.to_bytes(mask_row_bytes, "big")
    return header + colour + mask


def icon_file(images):
    data = [image(*entry) for entry in images]
    out = bytearray(struct.pack("<HHH", 0, 1, len(data)))
    offset = 6 + 16 * len(data)
    for (size, _, bits), body in zip(images, data):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, bits, len(body), offset)
        offset += len(body)
    for body in data:
        out += body
    return bytes(out)


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "first.ico").write_bytes(icon_file(FIRST))
    (folder / "second.ico").write_bytes(icon_file(SECOND))
    (folder / "icon_sample.rc").write_text('1 ICON "first.ico"\n2 ICON "second.ico"\n')


if __name__ == "__main__":
    main()
