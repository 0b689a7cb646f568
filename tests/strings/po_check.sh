#!/bin/sh
# Every catalog in data/po: msgfmt --check clean, a translation for every string the sources
# look up (xgettext over src/ with the lookup functions as keywords; msgcmp counts an empty or
# fuzzy translation as missing), every translation (each plural form) with the placeholders and
# markup of its msgid, and French typography. Usage: po_check.sh SOURCE_DIR
set -eu
export LC_ALL=C.UTF-8
src="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
find "$src/src" -name '*.cpp' -o -name '*.hpp' | sort > "$work/files"
xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=Tr:1,1t --keyword=Tr:1c,2,2t \
  --keyword=TrIn:2 --keyword=TrN:1,2 --keyword=TrNIn:2,3 --files-from="$work/files" --omit-header -o "$work/keys.pot"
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
  # {name} placeholders and [xxxxxx] [-] [b] [/b]... markup, sorted, of a msgid and its msgstrs.
  if ! awk '
    function tokens(s,   out, n, i, j, t, a) {
      n = 0
      while (match(s, /\{[a-z_]+\}|\[[0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F]\]|\[-\]|\[\/?(b|i|u|s|sup|sub)\]/)) {
        a[++n] = substr(s, RSTART, RLENGTH)
        s = substr(s, RSTART + RLENGTH)
      }
      for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
      out = ""
      for (i = 1; i <= n; i++) out = out " " a[i]
      return out
    }
    function check(   i) {
      if (id == "") return
      for (i = 0; i < forms; i++)
        if (str[i] != "" && tokens(str[i]) != tokens(id)) {
          printf "%s:%d: \"%s\" has not the placeholders and markup of \"%s\"\n", FILENAME, line, str[i], id
          bad = 1
        }
    }
    function value(s) { sub(/^[^"]*"/, "", s); sub(/"$/, "", s); return s }
    /^msgctxt / { check(); id = ""; forms = 0; key = "ctx"; next }
    /^msgid / { if (key != "ctx") check(); id = value($0); forms = 0; key = "id"; line = FNR; next }
    /^msgid_plural / { key = "plural"; next }
    /^msgstr/ { str[forms++] = value($0); key = "str"; next }
    /^"/ { if (key == "id") id = id value($0); else if (key == "str") str[forms - 1] = str[forms - 1] value($0); next }
    { if (key == "str") { check(); id = ""; forms = 0 } key = "" }
    END { check(); exit bad }
  ' "$po"; then
    echo "FAILED: $po changes placeholders or markup"
    fail=1
  fi
done
# French sets a no-break space before : ; ? ! (a plain one lets the sign wrap to a line of its
# own) and writes one apostrophe, the typographic one.
if grep -nP '^msgstr.*(?<![\x{00a0}\x{202f}])[:;?!]|^msgstr.*'"'" "$src/data/po/fr.po"; then
  echo "FAILED: $src/data/po/fr.po: a sign : ; ? ! without a no-break space before it, or a straight apostrophe"
  fail=1
fi
[ "$count" -ge 11 ] || { echo "FAILED: only $count catalogs in $src/data/po"; fail=1; }
[ "$fail" -eq 0 ] && echo "$count catalogs checked against $(grep -c '^msgid "' "$work/keys.pot") strings"
exit "$fail"
