#!/usr/bin/env bash
# Installs everything the builds, tests and the demo need on Debian 12.
# Runs apt-get only when a package is missing; needs root (or sudo) then.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config python3
  clang libclang-rt-14-dev clang-format git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 xvfb xauth x11-utils xdotool imagemagick
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  libjpeg-turbo-progs libjpeg62-turbo-dev libstb-dev mate-backgrounds
  nsis zip
  nasm dpkg-dev
  # The caption's end-to-end test writes photo metadata and reads the screen back.
  libimage-exiftool-perl tesseract-ocr tesseract-ocr-eng
  # The puzzle's message test draws Japanese and reads Russian, Greek and Japanese back.
  fonts-noto-cjk tesseract-ocr-rus tesseract-ocr-ell tesseract-ocr-jpn
)
# The build installs the towns' npm package (vistello/pictures/towns). A
# machine whose Node.js came from elsewhere (with npm inside it) keeps it:
# Debian's npm package conflicts with such a nodejs.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# The Windows build compiles libjpeg-turbo from Debian's source package
# (scripts/build-libjpeg-win.sh): apt-get source needs a deb-src entry. It
# is made from the machine's own package entries, so that a mirror or a
# proxy serves the sources too.
if ! grep -rqsE "^(deb-src|Types:.*deb-src)" /etc/apt/sources.list /etc/apt/sources.list.d/; then
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  derived=$(mktemp -d)
  bash "$(dirname "$0")/derive-deb-src.sh" /etc/apt "$codename" "$derived"
  for f in "$derived"/*; do $sudo cp "$f" /etc/apt/sources.list.d/; done
  rm -rf "$derived"
  $sudo apt-get update
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
$sudo apt-get update
# wine32 is never installed: this kernel cannot run 32-bit code and it breaks Wine.
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
