#!/usr/bin/env bash
# derive-deb-src.sh on sample apt folders: a mirror in the one-line form with
# options, a proxy in the deb822 form with a key of its own, a disabled
# stanza, archives of other releases and of other vendors, and a machine
# without any entry of the release.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
derive=$here/../derive-deb-src.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

expect_same() {  # expect_same WHAT EXPECTED_FILE ACTUAL_FILE
  if ! diff -u "$2" "$3"; then echo "FAIL: $1"; failures=$((failures + 1)); fi
}

# One-line entries.
mkdir -p "$work/a/sources.list.d" "$work/a-out"
cat > "$work/a/sources.list" <<'LIST'
# the local mirror
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://mirror.example.lan/debian bookworm main contrib
deb http://mirror.example.lan/debian bookworm-updates main
deb http://security.example.lan/debian-security bookworm-security main
deb-src http://old.example.lan/debian bullseye main
#deb http://mirror.example.lan/debian bookworm non-free
LIST
echo "deb https://vendor.example.lan/apt stable main" > "$work/a/sources.list.d/vendor.list"
"$derive" "$work/a" bookworm "$work/a-out"
cat > "$work/a-expected" <<'LIST'
deb-src [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://mirror.example.lan/debian bookworm main contrib
deb-src http://mirror.example.lan/debian bookworm-updates main
LIST
expect_same "one-line entries" "$work/a-expected" "$work/a-out/deb-src-bookworm.list"
[ ! -e "$work/a-out/deb-src-bookworm.sources" ] || { echo "FAIL: a deb822 file without deb822 entries"; failures=$((failures + 1)); }

# deb822 entries.
mkdir -p "$work/b/sources.list.d" "$work/b-out"
cat > "$work/b/sources.list.d/debian.sources" <<'SOURCES'
Types: deb
URIs: http://proxy.example.lan:3142/debian
Suites: bookworm bookworm-updates bookworm-backports
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPR8lsD3K87ZM18gzyQZJD+w
 -----END PGP PUBLIC KEY BLOCK-----

Types: deb
URIs: http://proxy.example.lan:3142/debian-security
Suites: bookworm-security
Components: main

Types: deb
Enabled: no
URIs: http://disabled.example.lan/debian
Suites: bookworm
Components: main
SOURCES
cat > "$work/b/sources.list.d/vendor.sources" <<'SOURCES'
Types: deb
URIs: https://vendor.example.lan/node
Suites: nodistro
Components: main
SOURCES
"$derive" "$work/b" bookworm "$work/b-out"
cat > "$work/b-expected" <<'SOURCES'
Types: deb-src
URIs: http://proxy.example.lan:3142/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPR8lsD3K87ZM18gzyQZJD+w
 -----END PGP PUBLIC KEY BLOCK-----
SOURCES
expect_same "deb822 entries" "$work/b-expected" "$work/b-out/deb-src-bookworm.sources"
[ ! -e "$work/b-out/deb-src-bookworm.list" ] || { echo "FAIL: a one-line file without one-line entries"; failures=$((failures + 1)); }

# No entry of the release: said, and nothing written.
mkdir -p "$work/c/sources.list.d" "$work/c-out"
echo "deb http://mirror.example.lan/debian trixie main" > "$work/c/sources.list"
if "$derive" "$work/c" bookworm "$work/c-out" 2>/dev/null; then
  echo "FAIL: no entry of the release, yet success"; failures=$((failures + 1))
fi
[ -z "$(ls -A "$work/c-out")" ] || { echo "FAIL: files written without an entry"; failures=$((failures + 1)); }

[ $failures -eq 0 ] && echo "all deb-src cases passed"
exit $((failures > 0))
