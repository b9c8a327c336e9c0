#!/usr/bin/env python3
"""Writes the puzzle saver's images: the background tile (tile.bmp), the
program icon (puzzle.ico) and the four-way arrow cursor (arrows.cur).

Deterministic: the same files byte for byte on every run.
Usage: make_images.py OUTPUT_DIR
"""
import struct
import sys
from pathlib import Path


class Lcg:
    """A small linear congruential generator so the texture never changes."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0xFFFFFFFF
        return (self.state >> 16) & 0x7FFF


def bitmap_info(width, height, bits, colors=0, image_size=0):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_size, 2835, 2835, colors, 0)


def tile_bmp(size=117):
    """117 x 117, 8 bits with a 256-entry grey palette: light grey with speckles."""
    rng = Lcg(229)
    stride = (size + 3) // 4 * 4
    rows = []
    for _ in range(size):
        row = bytearray()
        for _ in range(size):
            r = rng.next() % 1000
            level = 196 + rng.next() % 20          # the light grey ground
            if r < 60:
                level = 150 + rng.next() % 30      # dark speckle
            elif r < 110:
                level = 228 + rng.next() % 20      # light speckle
            row.append(level)
        row.extend(b"\0" * (stride - size))
        rows.append(bytes(row))
    pixels = b"".join(reversed(rows))  # bottom-up
    palette = b"".join(struct.pack("<BBBB", i, i, i, 0) for i in range(256))
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + bitmap_info(size, size, 8, 256, len(pixels)) + palette + pixels


def inside_piece(x, y, n):
    """A jigsaw piece in an n x n box: square body, knobs at the top and the
    right, a hole at the left."""
    s = n / 32.0
    bx0, by0, bx1, by1 = 6 * s, 8 * s, 24 * s, 26 * s
    cx, cy = x + 0.5, y + 0.5
    knob = 4.2 * s

    def near(px, py):
        return (cx - px) ** 2 + (cy - py) ** 2 <= knob * knob

    body = bx0 <= cx < bx1 and by0 <= cy < by1
    if near((bx0 + bx1) / 2, by0 - 2.5 * s) or near(bx1 + 2.5 * s, (by0 + by1) / 2):
        return True
    if near(bx0 + 2.0 * s, (by0 + by1) / 2):
        return False
    return body


def icon_image(n):
    """32-bit BGRA image plus AND mask, as stored inside an .ico file."""
    inside = [[inside_piece(x, y, n) for x in range(n)] for y in range(n)]

    def edge(x, y):
        return any(
            not (0 <= x + dx < n and 0 <= y + dy < n and inside[y + dy][x + dx])
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))

    rows = []
    for y in range(n):
        row = bytearray()
        for x in range(n):
            if not inside[y][x]:
                row += bytes((0, 0, 0, 0))
            elif edge(x, y):
                row += bytes((40, 50, 90, 255))        # dark outline
            else:
                t = (x + y) * 255 // (2 * n)           # orange to gold diagonal
                row += bytes((30 + t // 6, 120 + t // 3, 230, 255))
        rows.append(bytes(row))
    xor = b"".join(reversed(rows))
    mask_stride = ((n + 31) // 32) * 4
    mask_rows = []
    for y in range(n):
        bits = bytearray(mask_stride)
        for x in range(n):
            if not inside[y][x]:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask_rows.append(bytes(bits))
    mask = b"".join(reversed(mask_rows))
    return bitmap_info(n, 2 * n, 32, 0, len(xor) + len(mask)) + xor + mask


def ico_file():
    images = [(32, icon_image(32)), (16, icon_image(16))]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, data in images:
        out += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def arrow_cursor():
    """32 x 32 monochrome four-way arrow centred on (15, 15): arrows pointing
    up, down, left and right, black with a white border."""
    c = 15
    black = set()
    for i in range(-12, 13):                      # the two shafts, 3 pixels wide
        for w in (-1, 0, 1):
            black.add((c + i, c + w))
            black.add((c + w, c + i))
    for k in range(5):                            # the four heads
        for w in range(-k - 1, k + 2):
            black.add((c + w, c - 14 + k))        # up
            black.add((c + w, c + 14 - k))        # down
            black.add((c - 14 + k, c + w))        # left
            black.add((c + 14 - k, c + w))        # right
    white = set()
    for (x, y) in black:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                p = (x + dx, y + dy)
                if p not in black and 0 <= p[0] < 32 and 0 <= p[1] < 32:
                    white.add(p)
    xor_rows, and_rows = [], []
    for y in range(32):
        xb, ab = bytearray(4), bytearray(4)
        for x in range(32):
            bit = 0x80 >> (x % 8)
            if (x, y) in white:
                xb[x // 8] |= bit                 # white: AND 0, XOR 1
            elif (x, y) not in black:
                ab[x // 8] |= bit                 # transparent: AND 1, XOR 0
        xor_rows.append(bytes(xb))
        and_rows.append(bytes(ab))
    palette = struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0)
    xor = b"".join(reversed(xor_rows))
    mask = b"".join(reversed(and_rows))
    data = bitmap_info(32, 64, 1, 2, len(xor) + len(mask)) + palette + xor + mask
    entry = struct.pack("<BBBBHHII", 32, 32, 2, 0, c, c, len(data), 6 + 16)
    return struct.pack("<HHH", 0, 2, 1) + entry + data


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    out.mkdir(parents=True, exist_ok=True)
    (out / "tile.bmp").write_bytes(tile_bmp())
    (out / "puzzle.ico").write_bytes(ico_file())
    (out / "arrows.cur").write_bytes(arrow_cursor())


if __name__ == "__main__":
    main()
