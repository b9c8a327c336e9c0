"""Writes EXIF orientation tags into a JPEG file: exif_orientation.py FILE N [N...]

The file gets an APP1 segment right after its start marker holding one IFD
with the Orientation tag (274), one segment for each N, in the order given.
Odd values are written little-endian, even ones big-endian, so both byte
orders of the tag are exercised. N "junk" writes an EXIF segment whose TIFF
header is damaged."""
import struct
import sys


def exif_segment(orientation):
    order = "<" if orientation % 2 else ">"
    tiff = (b"II" if order == "<" else b"MM") + struct.pack(order + "HI", 42, 8)
    ifd = struct.pack(order + "H", 1) + struct.pack(order + "HHIH2x", 274, 3, 1, orientation) + struct.pack(order + "I", 0)
    body = b"Exif\0\0" + tiff + ifd
    return b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body


def junk_segment():
    body = b"Exif\0\0" + b"MM\0\x2a\xff\xff\xff\xf0\x13\x37"
    return b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body


def main():
    path = sys.argv[1]
    segment = b"".join(junk_segment() if n == "junk" else exif_segment(int(n)) for n in sys.argv[2:])
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"\xff\xd8":
        sys.exit("%s: not a JPEG file" % path)
    with open(path, "wb") as f:
        f.write(data[:2] + segment + data[2:])


if __name__ == "__main__":
    main()
