#!/bin/bash
# Times the slideshow's picture step under Wine.
#   run-picture-bench.sh BUILD_DIR      (the windows build tree)
# Makes a 4- and a 16-megapixel JPEG from the installed photographs and a
# directory of 10,000 entries, then runs picture_load_bench.exe.
set -eu
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/../../../.." && pwd)
work=$build/picture-bench
photos=/usr/share/backgrounds/mate
mkdir -p "$work"
[ -f "$work/photo-4mp.jpg" ] || convert "$photos/nature/Wood.jpg" -resize '2304x1728!' -quality 90 "$work/photo-4mp.jpg"
[ -f "$work/photo-16mp.jpg" ] || convert "$photos/abstract/Elephants_5640x3172.jpg" -resize '4608x3456!' -quality 90 "$work/photo-16mp.jpg"
if [ ! -f "$work/tagged-4mp.jpg" ]; then
  cp "$work/photo-4mp.jpg" "$work/tagged-4mp.jpg"
  exiftool -q -q -overwrite_original "-DateTimeOriginal=2019:03:12 14:05:09" -GPSLatitude=38.798 -GPSLatitudeRef=N \
    -GPSLongitude=9.388 -GPSLongitudeRef=W "-XPTitle=Summer trip" -XMP-xmp:Rating=4 "$work/tagged-4mp.jpg"
fi
if [ ! -d "$work/many" ]; then
  mkdir -p "$work/many"
  # 10,000 entries: mostly pictures with mixed-case names, some other files.
  python3 - "$work/many" <<'PY'
import os, random, sys
random.seed(1)
exts = [".jpg", ".JPG", ".bmp", ".Gif", ".tif", ".txt", ".jpeg", ".png"]
for i in range(10000):
    stem = "".join(random.choice("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789") for _ in range(8))
    open(os.path.join(sys.argv[1], f"{stem}{i:05d}{random.choice(exts)}"), "w").close()
PY
fi
"$src/tests/harness/wine-env" setup "$build" > /dev/null
trap '"$src/tests/harness/wine-env" cleanup "$build" > /dev/null' EXIT
w() { winepath -w "$1" 2>/dev/null; }
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all
"$src/tests/harness/wine-run" "$build" "$build/vistello/picture_load_bench.exe" \
  "$(w "$work/photo-4mp.jpg")" "$(w "$work/photo-16mp.jpg")" "$(w "$photos/abstract/Elephants_5640x3172.jpg")" \
  --list "$(w "$work/many")\\" --metadata "$(w "$work/tagged-4mp.jpg")" < /dev/null
