#!/usr/bin/env bash
# Builds the Windows release from the windows preset (building it if needed):
#   dist/savers-VERSION-win64.zip         the programs, README.txt and the licences
#   dist/savers-VERSION-win64-setup.exe   a per-user installer (NSIS) of the same files
# The programs shipped are the "yes" lines of packaging/programs.txt.
# package.sh [OUTPUT_DIR]   (default: dist)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
out=$(realpath -m "${1:-dist}")
bash scripts/setup.sh

build=$src/build/windows
[ -f "$build/build.ninja" ] || cmake --preset windows >/dev/null
cmake --build --preset windows --target shipped_programs

manifest=$build/packaging/shipped.txt
version=$(sed -n 's/^version=//p' "$manifest")
[ -n "$version" ] || { echo "package.sh: no version in $manifest" >&2; exit 1; }
name=savers-$version-win64
work=$build/packaging/work
stage=$work/$name
rm -rf "$work"
mkdir -p "$stage" "$out"

# Texts for Windows: CRLF line ends.
crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
shortcuts=()
while IFS='|' read -r kind file shipped path shortcut arguments; do
  [ "$kind" = program ] && [ "$shipped" = yes ] || continue
  cp "$path" "$stage/$file"
  [ -z "$shortcut" ] || shortcuts+=("$shortcut|$file|$arguments")
done <"$manifest"
sed "s/@VERSION@/$version/g" packaging/README.txt >"$work/README.txt"
crlf "$work/README.txt" "$stage/README.txt"
rm "$work/README.txt"
crlf LICENSE "$stage/LICENSE.txt"
crlf THIRD-PARTY-NOTICES.txt "$stage/THIRD-PARTY-NOTICES.txt"

# The same archive from the same sources: fixed times, no extra attributes.
stamp=$(git log -1 --format=%ct 2>/dev/null || echo 1767225600)
find "$stage" -exec touch -d "@$stamp" {} +
zip_file=$out/$name.zip
rm -f "$zip_file"
(cd "$work" && find "$name" | LC_ALL=C sort | zip -X -q -@ "$zip_file")

# The installer installs exactly the staged files; its macros list them.
{
  echo '!macro SaversInstallFiles'
  (cd "$stage" && LC_ALL=C ls) | while read -r f; do echo "  File \"$f\""; done
  echo '!macroend'
  echo '!macro SaversRemoveFiles'
  (cd "$stage" && LC_ALL=C ls) | while read -r f; do echo "  Delete \"\$INSTDIR\\$f\""; done
  echo '!macroend'
  echo '!macro SaversCreateShortcuts'
  for s in "${shortcuts[@]}"; do
    IFS='|' read -r label file arguments <<<"$s"
    echo "  CreateShortcut \"\${MENU_FOLDER}\\$label.lnk\" \"\$INSTDIR\\$file\" \"$arguments\""
  done
  echo '!macroend'
  echo '!macro SaversRemoveShortcuts'
  for s in "${shortcuts[@]}"; do
    echo "  Delete \"\${MENU_FOLDER}\\${s%%|*}.lnk\""
  done
  echo '!macroend'
} >"$work/programs.nsh"
setup=$out/$name-setup.exe
rm -f "$setup"
# Run from the staged folder so File takes plain names; warnings are errors.
(cd "$stage" && makensis -V2 -WX -NOCD -DVERSION="$version" -DPROGRAMS=../programs.nsh \
  -DIMAGES="$build/packaging/installer" -DOUTFILE="$setup" "$src/packaging/installer.nsi")

echo "Release $version:"
echo "  $zip_file"
echo "  $setup"
