"""Shared pieces of the puzzle saver's end-to-end tests: a small test picture
and savers built from it with puzzle-pack."""
import os
import struct
import subprocess

from saverharness import HarnessError

PICTURE_W, PICTURE_H = 240, 180


def write_test_picture(path, width=PICTURE_W, height=PICTURE_H):
    """A saturated colour field (no grey anywhere) as a 24-bit BMP."""
    stride = (3 * width + 3) // 4 * 4
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            r = 40 + 200 * x // width
            b = 240 - 200 * x // width
            g = 20 + 60 * y // height
            row += bytes((b, g, r))
        row += b"\0" * (stride - 3 * width)
        rows.append(bytes(row))
    pixels = b"".join(reversed(rows))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def bare_saver(session):
    return session.build_path("puzzle", "app", "win32", "puzzle.scr")


def build_saver(session, folder, name="puzzle.scr", message=None, extra=()):
    """Packs the test picture into a copy of the saver (puzzle-pack build
    with the `extra` options); returns its path."""
    picture = os.path.join(folder, "picture.bmp")
    if not os.path.exists(picture):
        write_test_picture(picture)
    tool = session.native_path("tools", "puzzle-pack", "puzzle-pack")
    if not os.path.exists(tool):
        raise HarnessError("puzzle-pack not built in %s" % session.native_build_dir)
    out = os.path.join(folder, name)
    args = [tool, "build", "--base", bare_saver(session), "--picture", picture, "-o", out]
    if message is not None:
        args += ["--message", message]
    args += list(extra)
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, timeout=60)
    return out


def is_grey(p):
    return max(p) - min(p) <= 12


def is_colourful(p):
    return max(p) - min(p) > 60
