#!/usr/bin/env bash
# run-demo.sh WINDOWS_BUILD_DIR NATIVE_BUILD_DIR [SECONDS]
# Makes a puzzle saver from a photograph (or, without one, from a picture
# generated here) with a short greeting, and runs "puzzle.scr /s" under Wine
# on the user's display. Without a display it runs under Xvfb, saves a few
# screenshots and says where. Any key or mouse click ends the saver.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
win=$(cd "${1:?usage: run-demo.sh WINDOWS_BUILD_DIR NATIVE_BUILD_DIR [SECONDS]}" && pwd)
native=$(cd "${2:?usage: run-demo.sh WINDOWS_BUILD_DIR NATIVE_BUILD_DIR [SECONDS]}" && pwd)
seconds=${3:-40}
saver=$win/puzzle/app/win32/puzzle.scr
pack=$native/tools/puzzle-pack/puzzle-pack
[ -f "$saver" ] || { echo "no $saver: build the windows preset first" >&2; exit 2; }
[ -x "$pack" ] || { echo "no $pack: build the native preset first" >&2; exit 2; }

out=$win/demo
mkdir -p "$out"
picture=/usr/share/backgrounds/mate/nature/Aqua.jpg
if [ ! -f "$picture" ]; then
  picture=$out/generated.bmp
  python3 - "$picture" <<'PY'
import math, struct, sys
w, h = 800, 500
stride = (3 * w + 3) // 4 * 4
rows = []
for y in range(h):
    row = bytearray()
    for x in range(w):
        v = math.sin(x / 60.0) + math.cos(y / 45.0) + math.sin((x + y) / 90.0)
        row += bytes((int(150 + 90 * math.sin(v)), int(110 + 80 * math.cos(v * 1.3)), int(60 + 50 * math.sin(v * 0.7))))
    rows.append(bytes(row) + b"\0" * (stride - 3 * w))
data = b"".join(reversed(rows))
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54))
    f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0))
    f.write(data)
PY
fi
demo=$out/puzzle.scr
"$pack" build --base "$saver" --picture "$picture" --max-size 1024x768 \
  --message "Hello from the puzzle!" --color FFD040 --bold -o "$demo"

"$src/tests/harness/wine-env" setup "$win" >/dev/null
trap '"$src/tests/harness/wine-env" cleanup "$win"' EXIT
. "$win/wine-env.sh"

if [ -f "$win/xvfb.pid" ]; then
  # No display of the user's: run under Xvfb and keep a few screenshots.
  shots=$out/screenshots
  mkdir -p "$shots"
  rm -f "$shots"/*.png
  "$src/tests/harness/wine-run" "$win" "$demo" /s &
  pid=$!
  for t in 3 8 15 25 35; do
    [ "$t" -lt "$seconds" ] || break
    sleep $(( t - ${last:-0} )); last=$t
    import -window root "$shots/puzzle-${t}s.png" 2>/dev/null || true
  done
  xdotool key Escape 2>/dev/null || true
  wait "$pid" || true
  echo "Screenshots of the running saver: $shots"
  ls "$shots"
else
  echo "Running $demo /s on $DISPLAY; press a key or click to end it."
  "$src/tests/harness/wine-run" "$win" "$demo" /s || true
fi
