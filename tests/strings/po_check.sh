#!/bin/sh
# Every catalog in data/po: msgfmt --check clean, and a translation for every string the sources
# look up (xgettext over src/ with the lookup functions as keywords; msgcmp counts an empty or
# fuzzy translation as missing). Usage: po_check.sh SOURCE_DIR
set -eu
export LC_ALL=C.UTF-8
src="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
find "$src/src" -name '*.cpp' -o -name '*.hpp' | sort > "$work/files"
xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=Tr:1,1t --keyword=Tr:1c,2,2t \
  --keyword=TrIn:2 --files-from="$work/files" --omit-header -o "$work/keys.pot"
[ -s "$work/keys.pot" ] || { echo "FAILED: no strings found in $src/src"; exit 1; }
fail=0
count=0
for po in "$src"/data/po/*.po; do
  count=$((count + 1))
  msgfmt --check -o /dev/null "$po" || { echo "FAILED: msgfmt --check $po"; fail=1; }
  # Strings only data looks up (the menu names) are not in the sources; msgcmp's note on them is dropped.
  if ! msgcmp "$po" "$work/keys.pot" 2> "$work/msgcmp"; then
    grep -v "this message is not used" "$work/msgcmp" >&2
    echo "FAILED: $po lacks strings the sources use"
    fail=1
  fi
done
[ "$count" -ge 11 ] || { echo "FAILED: only $count catalogs in $src/data/po"; fail=1; }
[ "$fail" -eq 0 ] && echo "$count catalogs checked against $(grep -c '^msgid "' "$work/keys.pot") strings"
exit "$fail"
