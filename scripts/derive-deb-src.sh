#!/usr/bin/env bash
# derive-deb-src.sh APT_DIR CODENAME OUT_DIR
# Writes source-package entries (deb-src) for the Debian release CODENAME
# from the machine's own package entries in APT_DIR (sources.list and
# sources.list.d/, both the one-line and the deb822 form), so they use the
# same mirror or proxy: OUT_DIR/deb-src-CODENAME.list for one-line entries,
# OUT_DIR/deb-src-CODENAME.sources for deb822 ones. Only the suites CODENAME
# and CODENAME-updates are taken; other archives may carry no sources.
# Exit status 1 when no entry of the release is found.
set -euo pipefail
apt_dir=$1 codename=$2 out=$3
list=$out/deb-src-$codename.list sources=$out/deb-src-$codename.sources
rm -f "$list" "$sources"

one_line=() deb822=()
[ -f "$apt_dir/sources.list" ] && one_line+=("$apt_dir/sources.list")
for f in "$apt_dir"/sources.list.d/*.list; do [ -f "$f" ] && one_line+=("$f"); done
for f in "$apt_dir"/sources.list.d/*.sources; do [ -f "$f" ] && deb822+=("$f"); done

# "deb [options] URI SUITE COMPONENTS...": the same line as deb-src.
if [ ${#one_line[@]} -gt 0 ]; then
  awk -v codename="$codename" '
    $1 == "deb" {
      suite = 0
      for (i = 2; i <= NF; i++) {
        if ($i ~ /^\[/) { while ($i !~ /\]$/ && i < NF) i++; continue }
        suite = i + 1; break
      }
      if (suite && ($suite == codename || $suite == codename "-updates")) { sub(/^deb/, "deb-src"); print }
    }' "${one_line[@]}" > "$list"
fi

# deb822 stanzas: the stanza again with Types: deb-src and only the release's
# suites; every other field (URIs, Signed-By, options) as it stands.
if [ ${#deb822[@]} -gt 0 ]; then
  for f in "${deb822[@]}"; do cat "$f"; echo; done | awk -v codename="$codename" '
    function flush(   i, n, out, s, kept, line) {
      if (n_lines && types ~ /(^|[ \t])deb([ \t]|$)/ && tolower(enabled) != "no") {
        n = split(suites, s, /[ \t]+/); kept = ""
        for (i = 1; i <= n; i++) if (s[i] == codename || s[i] == codename "-updates") kept = kept " " s[i]
        if (kept != "") {
          if (printed) print ""
          for (i = 1; i <= n_lines; i++) {
            line = lines[i]
            if (line ~ /^Types:/) line = "Types: deb-src"
            else if (line ~ /^Suites:/) line = "Suites:" kept
            print line
          }
          printed = 1
        }
      }
      n_lines = 0; types = ""; suites = ""; enabled = ""
    }
    /^[ \t]*$/ { flush(); next }
    {
      lines[++n_lines] = $0
      if ($0 ~ /^Types:/) { types = $0; sub(/^Types:[ \t]*/, "", types) }
      if ($0 ~ /^Suites:/) { suites = $0; sub(/^Suites:[ \t]*/, "", suites) }
      if ($0 ~ /^Enabled:/) { enabled = $0; sub(/^Enabled:[ \t]*/, "", enabled) }
    }
    END { flush() }' > "$sources"
fi

for f in "$list" "$sources"; do [ -s "$f" ] || rm -f "$f"; done
[ -f "$list" ] || [ -f "$sources" ] || { echo "no package entry for $codename in $apt_dir" >&2; exit 1; }
