#!/usr/bin/env python3
"""Writes the installer's own pictures, drawn like the programs' icons:
savers.ico, the savers' icon (the slideshow's framed photo with the puzzle's
jigsaw piece before it) for the installer, the uninstaller and the uninstall
entry, and welcome.bmp, the welcome and finish pages' picture (164 x 314, as
the installer's pages take it): the puzzle's grey background tile with the
savers' icon. Deterministic: the same bytes on every run.

usage: make_installer_images.py OUTPUT_DIR
"""
import os
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "puzzle", "res"))
sys.path.insert(0, os.path.join(here, "..", "vistello", "app", "win32"))
import make_images  # noqa: E402  the puzzle's tile and piece
import make_icon  # noqa: E402  the slideshow's photo

ICON_SIZES = (16, 32, 48)
WELCOME_SIZE = (164, 314)


def piece(n):
    """The puzzle's jigsaw piece at n x n: rows top down of (r, g, b, a)."""
    dib = make_images.icon_image(n)
    xor = dib[40:40 + n * n * 4]
    rows = []
    for y in range(n - 1, -1, -1):
        row = xor[y * n * 4:(y + 1) * n * 4]
        rows.append([(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]) for x in range(n)])
    return rows


def savers_icon(n):
    """The photo, with the piece over its lower right part."""
    rows = [list(row) for row in make_icon.render(n)]
    m = max(8, n * 5 // 8)
    offset = n - m
    for y, row in enumerate(piece(m)):
        for x, p in enumerate(row):
            if p[3]:
                rows[offset + y][offset + x] = p
    return rows


def over(ground, p):
    """p (r, g, b, a) laid over an opaque ground colour."""
    a = p[3] / 255.0
    return tuple(int(round(p[i] * a + ground[i] * (1 - a))) for i in range(3))


def tile_levels():
    """The background tile's grey levels, rows top down."""
    bmp = make_images.tile_bmp()
    offset = struct.unpack_from("<I", bmp, 10)[0]
    width, height = struct.unpack_from("<ii", bmp, 18)
    stride = (width + 3) // 4 * 4
    rows = [bmp[offset + y * stride:offset + y * stride + width] for y in range(height)]
    return rows[::-1]


def bmp24(rows):
    """A 24-bit bottom-up BMP file of rows top down of (r, g, b)."""
    height, width = len(rows), len(rows[0])
    stride = (3 * width + 3) // 4 * 4
    pixels = b"".join(bytes(c for p in row for c in (p[2], p[1], p[0])).ljust(stride, b"\0") for row in reversed(rows))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def welcome_bmp():
    width, height = WELCOME_SIZE
    tile = tile_levels()
    rows = [[(tile[y % len(tile)][x % len(tile[0])],) * 3 for x in range(width)] for y in range(height)]
    icon = savers_icon(128)
    left, top = (width - 128) // 2, 56
    for y, row in enumerate(icon):
        for x, p in enumerate(row):
            if p[3]:
                rows[top + y][left + x] = over(rows[top + y][left + x], p)
    return bmp24(rows)


def ico_file():
    return make_icon.ico_of(ICON_SIZES, [make_icon.dib_of(savers_icon(n)) for n in ICON_SIZES])


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "savers.ico"), "wb") as f:
        f.write(ico_file())
    with open(os.path.join(out, "welcome.bmp"), "wb") as f:
        f.write(welcome_bmp())


if __name__ == "__main__":
    main()
