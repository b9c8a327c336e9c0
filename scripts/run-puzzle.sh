#!/usr/bin/env bash
# Sets up, builds the puzzle saver and its authoring tool, makes a default
# puzzle from a bundled photograph and runs it full screen under Wine
# (on your display, or on a virtual one with screenshots when there is none).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset native >/dev/null && cmake --build --preset native --target puzzle-pack
cmake --preset windows >/dev/null && cmake --build --preset windows --target puzzle_scr parentwin deskhold
exec bash puzzle/app/run-demo.sh "$PWD/build/windows" "$PWD/build/native" "$@"
