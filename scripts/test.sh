#!/usr/bin/env bash
# Sets up, builds every preset and runs every test: native, native under
# ASan+UBSan, the fuzz targets (short bounded runs), and the Windows side
# under Wine (unit tests and end-to-end tests). Exits non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || exit 1

status=0
# One code style for every C++ file (.clang-format).
echo "=== checking code style"
if ! git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run -Werror; then
  echo "=== code style check failed: run clang-format -i on the files above"
  status=1
fi

build() {
  local targets=()
  # Everything else is compiled and tested by the other presets.
  [ "$1" = fuzz ] && targets=(--target fuzz_targets)
  cmake --preset "$1" >"build-$1.log" 2>&1 && cmake --build --preset "$1" "${targets[@]}" >>"build-$1.log" 2>&1 \
    || { echo "=== build of $1 failed"; tail -60 "build-$1.log"; return 1; }
  rm -f "build-$1.log"
}
# The Windows end-to-end tests use tools from the native tree: build it first.
for preset in native asan fuzz windows; do
  echo "=== building $preset"
  build "$preset" || exit 1
done
for preset in native asan fuzz; do
  echo "=== testing $preset"
  ctest --preset "$preset" || status=1
done
# The Windows side drives real windows under Wine on a shared X server, where
# a loaded machine now and then misses a moment: what failed runs once more,
# alone, and is named either way so that a flaky test does not go unnoticed.
echo "=== testing windows"
if ! ctest --preset windows; then
  failed=$(sed 's/^[0-9]*:/  /' build/windows/Testing/Temporary/LastTestsFailed.log)
  echo "=== running what failed once more:"
  echo "$failed"
  if ctest --preset windows --rerun-failed; then
    echo "=== FLAKY (failed once, then passed):"
    echo "$failed"
  else
    status=1
  fi
fi
[ $status -eq 0 ] && echo "=== all tests passed" || echo "=== some tests FAILED"
exit $status
