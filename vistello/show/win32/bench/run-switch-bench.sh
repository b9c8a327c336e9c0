#!/bin/bash
# Times the slideshow's picture switch under Wine: the switch tick's time on
# the window's thread and the time from the tick to the new picture on
# screen, with 4, 16 and 24 megapixel JPEGs, each prepared on the show's
# worker.
#   run-switch-bench.sh BUILD_DIR [SWITCHES] [INTERVAL_MS] [STYLE]
# BUILD_DIR is the windows build tree with switch_tick_bench.exe built
# (cmake --build --preset windows --target switch_tick_bench).
set -eu
build=$(cd "$1" && pwd)
switches=${2:-12}
interval=${3:-2000}
style=${4:-2}  # Collage; 0 Bouncing, 1 Centered, 4 Random Positions
src=$(cd "$(dirname "$0")/../../../.." && pwd)
work=$build/picture-bench
photos=/usr/share/backgrounds/mate
mkdir -p "$work"
# Two photographs a size, shown in turn, so every switch decodes a file.
make() {  # NAME PHOTO GEOMETRY
  [ -f "$work/$1" ] || convert "$photos/$2" -resize "$3!" -quality 90 "$work/$1"
}
make 4mp-a.jpg nature/Wood.jpg 2304x1728
make 4mp-b.jpg abstract/Elephants_3840x2160.jpg 2304x1728
make 16mp-a.jpg nature/Wood.jpg 4608x3456
make 16mp-b.jpg abstract/Elephants_5640x3172.jpg 4608x3456
make 24mp-a.jpg nature/Wood.jpg 6000x4000
make 24mp-b.jpg abstract/Elephants_5640x3172.jpg 6000x4000
"$src/tests/harness/wine-env" setup "$build" > /dev/null
trap '"$src/tests/harness/wine-env" cleanup "$build" > /dev/null' EXIT
w() { winepath -w "$1" 2>/dev/null; }
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all
for size in 4mp 16mp 24mp; do
  echo "== $size, style $style, a switch every $interval ms"
  "$src/tests/harness/wine-run" "$build" "$build/vistello/switch_tick_bench.exe" \
    --switches "$switches" --interval "$interval" --style "$style" "$(w "$work/$size-a.jpg")" "$(w "$work/$size-b.jpg")" < /dev/null
done
