#!/usr/bin/env bash
# Regenerates the README's pictures in docs/ with the end-to-end harness:
# builds what is needed, runs the savers and PuzzleMaker under Wine on a
# virtual display (Xvfb, 1024 x 768) and saves PNGs at most 800 pixels wide.
# Arguments name the groups to make (slideshow options puzzle maker); none
# makes them all.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
bash scripts/setup.sh
cmake --preset native >/dev/null && cmake --build --preset native --target puzzle-pack
cmake --preset windows >/dev/null && cmake --build --preset windows --target shipped_programs puzzle_scr winctl deskhold

build=$src/build/windows
# A Wine prefix and a virtual display of their own (build/windows/screenshots),
# apart from the tests' and the user's: the pictures depend on neither, and
# the prefix may keep settings made for the pictures.
shots=$build/screenshots
mkdir -p "$shots"
# The prefix's desktop keeper comes from the build tree.
ln -sfn "$build/harness" "$shots/harness"
env -u DISPLAY "$src/tests/harness/wine-env" setup "$shots" >/dev/null
trap '"$src/tests/harness/wine-env" cleanup "$shots"' EXIT
SAVERS_BUILD_DIR=$build SAVERS_NATIVE_BUILD_DIR=$src/build/native SAVERS_SOURCE_DIR=$src \
  PYTHONPATH=$src/tests/harness PYTHONDONTWRITEBYTECODE=1 \
  "$src/tests/harness/wine-run" "$shots" --host python3 -u scripts/screenshots.py docs "$@"
