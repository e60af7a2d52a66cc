#!/usr/bin/env bash
# The template po/cnid.pot holds exactly the texts that the sources mark today (its
# date aside), and every translation gives each of them a translation that is
# neither missing nor fuzzy, with the same placeholders (msgfmt --check).
#   translations_test.sh SOURCE_DIR SCRATCH_DIR
set -uo pipefail
. "$(dirname "$0")/lib.sh"
source="$1"
scratch="$2"
fresh_dir "$scratch"
export LC_ALL=C

undated() { grep -v '^"POT-Creation-Date: ' "$1"; }
check "tools/update-pot.sh extracts the texts" "$source/tools/update-pot.sh" "$scratch/cnid.pot"
if ! diff <(undated "$source/po/cnid.pot") <(undated "$scratch/cnid.pot") >"$scratch/pot.diff"; then
  cat "$scratch/pot.diff" >&2
  fail "po/cnid.pot is out of date: run make pot and merge it into the translations"
else
  pass "po/cnid.pot is current"
fi

for po in "$source"/po/*.po; do
  language="$(basename "$po" .po)"
  stats="$(msgfmt --check --statistics -o /dev/null "$po" 2>&1)"
  status=$?
  check "msgfmt --check accepts $language.po (status $status: $stats)" [ "$status" -eq 0 ]
  check "$language.po: every message translated, none fuzzy ($stats)" \
    bash -c '[[ "$1" =~ ^[0-9]+\ translated\ messages?\.$ ]]' _ "$stats"
  out="$(msgcmp "$po" "$source/po/cnid.pot" 2>&1)"
  check "$language.po translates every text of the template${out:+: $out}" [ -z "$out" ]
  obsolete="$(grep -c '^#~' "$po")"
  check "$language.po keeps no texts the template dropped ($obsolete lines)" [ "$obsolete" -eq 0 ]
done

finish
