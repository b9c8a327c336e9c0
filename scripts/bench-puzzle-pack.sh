#!/usr/bin/env bash
# Times puzzle-pack on huge camera photos, as a user runs it:
#   Linux: a 12000 x 9000 JPEG into 1920 x 1080 (goal: 1 s, 300 MB);
#   Wine:  puzzle-pack.exe, a 12-megapixel JPEG into a 1920 x 1080 screen.
# Needs build/native (puzzle-pack, puzzle_pack_bench) and build/windows
# (puzzle-pack.exe). Prints wall time and peak resident memory of each run.
set -euo pipefail
cd "$(dirname "$0")/.."
native=build/native/tools/puzzle-pack
windows=$PWD/build/windows
exe=$windows/tools/puzzle-pack/puzzle-pack.exe
work=$(mktemp -d)
cleanup() {
  tests/harness/wine-env cleanup "$windows" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

"$native/puzzle_pack_bench" --write-jpeg "$work/huge.jpg" 12000x9000
"$native/puzzle_pack_bench" --write-jpeg "$work/12mp.jpg" 4000x3000
echo "pictures: 12000 x 9000, $(($(stat -c %s "$work/huge.jpg") / 1024)) KB; 4000 x 3000, $(($(stat -c %s "$work/12mp.jpg") / 1024)) KB"

measure() {  # label, command...
  local label=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null
  read -r seconds kb <"$work/time"
  printf '%-58s %6.2f s  %6d MB\n' "$label" "$seconds" $((kb / 1024))
}

base=$work/base.scr
printf 'MZ' >"$base"
for i in 1 2 3; do
  measure "Linux: 12000 x 9000 into 1920 x 1080 (run $i)" \
    "$native/puzzle-pack" build --base "$base" --picture "$work/huge.jpg" -o "$work/out.scr" --max-size 1920x1080
done
measure "Linux: 12000 x 9000 at full size (refused: too large)" \
  sh -c "\"$native/puzzle-pack\" build --base \"$base\" --picture \"$work/huge.jpg\" -o \"$work/full.scr\" || true"

if [ -f "$exe" ]; then
  tests/harness/wine-env setup "$windows" >/dev/null
  run=(tests/harness/wine-run "$windows")
  measure "Wine: puzzle-pack.exe --help (Wine start-up alone)" "${run[@]}" "$exe" --help
  for i in 1 2 3; do
    measure "Wine: 12 MP into a 1920 x 1080 screen (run $i)" \
      "${run[@]}" "$exe" build --picture "$work/12mp.jpg" -o "$work/12mp.scr" --max-size 1920x1080
  done
  measure "Wine: 12000 x 9000 into a 1920 x 1080 screen" \
    "${run[@]}" "$exe" build --picture "$work/huge.jpg" -o "$work/huge.scr" --max-size 1920x1080
  echo "(Wine's memory figure is the largest process Wine started, not only the tool's.)"
fi
