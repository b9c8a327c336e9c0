#!/usr/bin/env bash
# build-libjpeg-win.sh DIR
# Fetches Debian's source package of libjpeg-turbo (the release the native
# build links) and cross-builds it as a static library for 64-bit Windows
# with mingw-w64 and nasm. The result goes to DIR/install; a second run with
# the library in place does nothing, so a rebuild never fetches again.
# Needs a deb-src entry for bookworm (scripts/setup.sh adds one).
set -euo pipefail
dir=$(realpath -m "$1")
here=$(cd "$(dirname "$0")" && pwd)
install="$dir/install"
[ -f "$install/lib/libjpeg.a" ] && exit 0

mkdir -p "$dir/fetch"
cd "$dir/fetch"
if ! ls -d libjpeg-turbo-*/ >/dev/null 2>&1; then
  # The release of the native libjpeg62-turbo-dev when it is installed.
  version=$(dpkg-query -W -f '${source:Version}' libjpeg62-turbo-dev 2>/dev/null || true)
  apt-get source "libjpeg-turbo${version:+=$version}" >apt-source.log 2>&1 || {
    cat apt-source.log >&2
    echo "build-libjpeg-win.sh: apt-get source failed; is there a deb-src entry? (run scripts/setup.sh)" >&2
    exit 1
  }
fi
src=$(ls -d "$dir"/fetch/libjpeg-turbo-*/ | head -n 1)

cmake -S "$src" -B "$dir/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$here/../cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$install" \
  -DCMAKE_ASM_NASM_COMPILER=nasm \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DREQUIRE_SIMD=ON \
  >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log" >&2; exit 1; }
cmake --build "$dir/build" -j 2 --target jpeg-static >"$dir/build.log" 2>&1 || { tail -n 50 "$dir/build.log" >&2; exit 1; }
mkdir -p "$install/lib" "$install/include"
cp "$dir/build/libjpeg.a" "$install/lib/libjpeg.a.tmp"
cp "$src"/jpeglib.h "$src"/jmorecfg.h "$src"/jerror.h "$dir/build/jconfig.h" "$install/include/"
mv "$install/lib/libjpeg.a.tmp" "$install/lib/libjpeg.a"
