#!/usr/bin/env python3
"""Draws the slideshow saver's icon: a framed landscape photo (sky, sun, two
hills) leaning on a second photo behind it. Writes a Windows .ico with 16, 32
and 48 pixel images (32 bits a pixel with alpha). Deterministic: the same
bytes on every run.

usage: make_icon.py OUTPUT.ico
"""
import math
import struct
import sys


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def photo(u, v):
    """Colour (r, g, b) of the landscape at u, v in 0..1 (v down)."""
    sun = (0.70, 0.30)
    if math.hypot(u - sun[0], v - sun[1]) < 0.14:
        return (255, 214, 64)
    hill1 = 0.72 - 0.22 * math.sin(math.pi * min(max(u * 1.1, 0.0), 1.0))
    hill2 = 0.82 - 0.18 * math.sin(math.pi * min(max((u - 0.35) * 1.3, 0.0), 1.0))
    if v > hill2:
        return lerp((46, 125, 50), (27, 94, 32), (v - hill2) / max(1e-6, 1 - hill2))
    if v > hill1:
        return lerp((102, 187, 106), (67, 160, 71), (v - hill1) / max(1e-6, 1 - hill1))
    return lerp((33, 150, 243), (179, 229, 252), v / 0.8)


def inside(x, y, rect):
    l, t, r, b = rect
    return l <= x < r and t <= y < b


def render(size):
    """Rows top to bottom of (r, g, b, a), drawn with 4x4 supersampling."""
    s = 4
    back = (0.30, 0.06, 0.96, 0.70)    # the photo behind, in units of the icon size
    front = (0.04, 0.24, 0.78, 0.94)   # the framed photo in front
    border = 0.06
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(s):
                for sx in range(s):
                    u = (x + (sx + 0.5) / s) / size
                    v = (y + (sy + 0.5) / s) / size
                    colour = None
                    if inside(u, v, front):
                        l, t, r, b = front
                        il, it, ir, ib = l + border, t + border, r - border, b - border
                        if inside(u, v, (il, it, ir, ib)):
                            colour = photo((u - il) / (ir - il), (v - it) / (ib - it))
                        else:
                            colour = (250, 250, 250)
                    elif inside(u, v, back):
                        l, t, r, b = back
                        colour = (120, 144, 156) if inside(u, v, (l + border, t + border, r - border, b - border)) \
                            else (224, 224, 224)
                    elif inside(u - 0.03, v - 0.03, front):
                        colour = (0, 0, 0, 80)  # soft shadow
                    if colour is None:
                        continue
                    a = colour[3] if len(colour) == 4 else 255
                    for i in range(3):
                        acc[i] += colour[i] * a
                    acc[3] += a
            n = s * s
            alpha = acc[3] / n
            if acc[3] > 0:
                rgb = [int(round(acc[i] / acc[3])) for i in range(3)]
            else:
                rgb = [0, 0, 0]
            row.append((rgb[0], rgb[1], rgb[2], int(round(alpha))))
        rows.append(row)
    return rows


def dib(size):
    """An icon image of the landscape at size x size."""
    return dib_of(render(size))


def dib_of(rows):
    """An icon image of rows top to bottom of (r, g, b, a): BITMAPINFOHEADER
    (double height), BGRA rows bottom-up, AND mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(rows) for p in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def ico_of(sizes, images):
    """An .ico file of icon images of the given sizes."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def main():
    sizes = (16, 32, 48)
    with open(sys.argv[1], "wb") as f:
        f.write(ico_of(sizes, [dib(n) for n in sizes]))


if __name__ == "__main__":
    main()
