#!/usr/bin/env python3
"""Writes PuzzleMaker.exe's icon: the puzzle saver's jigsaw piece in every
size Windows shows a program in, from 16 to 256 pixels (small icons at
100% to 250%, Explorer's views, the task switcher), the 256-pixel one as
PNG as Windows stores it. Deterministic. Usage: make_icon.py OUTPUT.ico"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "puzzle", "res"))
from make_images import icon_image  # noqa: E402

SIZES = (16, 20, 24, 32, 40, 48, 64, 96, 128, 256)


def png_of(dib, n):
    """The icon's 32-bit bottom-up BGRA rows as an RGBA PNG."""
    xor = dib[40:40 + n * n * 4]
    rows = []
    for y in range(n - 1, -1, -1):
        row = bytearray(xor[y * n * 4:(y + 1) * n * 4])
        row[0::4], row[2::4] = row[2::4], row[0::4]
        rows.append(b"\0" + bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) +
            chunk(b"IEND", b""))


def ico_file():
    images = []
    for n in SIZES:
        dib = icon_image(n)
        images.append((n, png_of(dib, n) if n >= 256 else dib))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, data in images:
        out += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as f:
        f.write(ico_file())
