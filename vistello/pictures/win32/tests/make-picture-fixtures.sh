#!/bin/sh
# Makes the picture files the loader tests read: OUT_DIR [CONVERT]
set -e
out=$1
convert=${2:-convert}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
cd "$out"
quad() {  # SIZE OUT [options]: quadrants of SIZE each, red, lime / blue, white
  size=$1 file=$2
  shift 2
  "$convert" \( -size "$size" xc:red -size "$size" xc:lime +append \) \
             \( -size "$size" xc:blue -size "$size" xc:white +append \) -append "$@" "$file"
}
quad 32x24 BMP3:quad.bmp -type TrueColor
"$convert" quad.bmp -type Palette BMP3:quad8.bmp
"$convert" quad.bmp quad.gif
"$convert" quad.bmp -quality 95 -sampling-factor 1x1 quad.jpg
"$convert" quad.bmp -compress LZW quad.tif
cp quad.tif tiff-named.jpg
# 1600 x 1200: shown at 640 x 480
quad 800x600 big.jpg -quality 90
# one-pixel checkerboard: nearest-neighbour scaling would keep pure black and white
"$convert" -size 8x8 pattern:gray50 -type TrueColor BMP3:board.bmp
# left half transparent
"$convert" -size 5x10 xc:none -size 5x10 xc:red +append trans.gif
# black at 60 % over nothing: an overlay that vanishes on a black background
mkdir -p overlay
"$convert" -size 8x6 "xc:rgba(0,0,0,0.6)" PNG32:overlay/overlay.png
# a damaged JPEG: the first half of big.jpg
size=$(wc -c < big.jpg)
head -c $((size / 2)) big.jpg > truncated.jpg
: > empty.jpg
echo "not a picture" > notes.jpg
"$convert" quad.bmp quad.png
cp quad.png renamed-png.bmp
# two frames, red then blue: only the first is shown
"$convert" -delay 50 -size 8x8 xc:red xc:blue anim.gif
# one-channel JPEG: left black, right white
"$convert" -size 8x16 xc:black -size 8x16 xc:white +append -colorspace Gray -type Grayscale gray.jpg
"$convert" quad.bmp -colorspace CMYK -quality 95 cmyk.jpg
# In orient/: the quadrant picture stored turned as each EXIF orientation
# 1..8 describes, tagged with that orientation: shown upright, each is
# quad.bmp again. Then tags that cannot be applied: shown as stored.
mkdir -p orient
n=1
for turn in "" "-flop" "-rotate 180" "-flip" "-transpose" "-rotate 270" "-transverse" "-rotate 90"; do
  # shellcheck disable=SC2086  # the turn is two words
  "$convert" quad.bmp $turn -quality 95 -sampling-factor 1x1 "orient/$n.jpg"
  python3 "$here/exif_orientation.py" "orient/$n.jpg" "$n"
  name=$(echo "TopLeft TopRight BottomRight BottomLeft LeftTop RightTop RightBottom LeftBottom" | cut -d' ' -f$n)
  # shellcheck disable=SC2086
  "$convert" quad.bmp $turn -orient "$name" -compress LZW "orient/$n.tif"
  n=$((n + 1))
done
for tag in 0 9 junk; do
  "$convert" quad.bmp -quality 95 -sampling-factor 1x1 "orient/tag-$tag.jpg"
  python3 "$here/exif_orientation.py" "orient/tag-$tag.jpg" "$tag"
done
# Two EXIF segments that disagree: stored as 6 describes, the first says 6,
# the second 3. The first one counts (base/picture/ExifOrientation.h), so
# shown upright it is quad.bmp again, in the slideshow and in puzzle-pack.
"$convert" quad.bmp -rotate 270 -quality 95 -sampling-factor 1x1 orient/two-exif.jpg
python3 "$here/exif_orientation.py" orient/two-exif.jpg 6 3

# library/: a photo library as a tree. Nested folders, Cyrillic and CJK names,
# a PNG, a hidden folder (Wine hides dot names), a link that loops back to the
# top (made here, on the Linux side, which Wine follows) and a picture whose
# path passes 260 characters.
rm -rf library
mkdir -p library/2024/Holiday/Deeper "library/Фото" "library/写真" library/.hidden
cp quad.jpg library/top.jpg
cp quad.jpg library/2024/Holiday/beach.jpg
cp quad.png library/2024/Holiday/Deeper/deep.png
cp quad.jpg "library/Фото/Лето.jpg"
cp quad.png "library/写真/夏.png"
cp quad.jpg library/.hidden/secret.jpg
echo "not a picture" > library/2024/notes.txt
ln -s ../.. library/2024/Holiday/back
long=library/long
for part in 1 2 3 4 5; do
  long="$long/folder-$part-with-a-name-long-enough-to-take-the-path-past-the-old-limit"
done
mkdir -p "$long"
cp quad.jpg "$long/long.jpg"

# huge/huge.jpg: only the headers of a 30000 x 30000 JPEG, no pixels at all.
mkdir -p huge
python3 - <<'PY'
import struct
sof = struct.pack(">BHHB", 8, 30000, 30000, 3) + b"\x01\x22\x00\x02\x11\x01\x03\x11\x01"
seg = lambda m, body: b"\xFF" + bytes([m]) + struct.pack(">H", len(body) + 2) + body
open("huge/huge.jpg", "wb").write(b"\xFF\xD8" + seg(0xE0, b"JFIF\0\x01\x01\0\0\x01\0\x01\0\0") + seg(0xC0, sof) + b"\xFF\xD9")
PY

# meta/: photos with the metadata cameras and photo tools write (exiftool):
# taken in Sintra on 12 March 2019, titled, rated; the same in a TIFF and a
# PNG; a JPEG with nothing; JPEGs rated 0 to 5 stars, one in the percent form.
mkdir -p meta
for type in jpg tif png; do
  "$convert" quad.bmp "meta/sintra.$type"
  exiftool -q -q -overwrite_original "-DateTimeOriginal=2019:03:12 14:05:09" -GPSLatitude=38.798 -GPSLatitudeRef=N \
    -GPSLongitude=9.388 -GPSLongitudeRef=W "-XPTitle=Summer trip" -XMP-xmp:Rating=4 "meta/sintra.$type"
done
"$convert" quad.bmp meta/bare.jpg
for stars in 0 1 2 3 4 5; do
  "$convert" quad.bmp "meta/stars-$stars.jpg"
  if [ "$stars" -gt 0 ]; then exiftool -q -q -overwrite_original "-XMP-xmp:Rating=$stars" "meta/stars-$stars.jpg"; fi
done
"$convert" quad.bmp meta/percent-75.jpg
exiftool -q -q -overwrite_original "-XMP-microsoft:RatingPercent=75" meta/percent-75.jpg
