#!/bin/sh
# Boots the reader headless once per language that has data, and once in automatic mode, and
# checks that the texts load: ./scripts/smoke.sh BUILD_DIR
set -eu
build="$1"
exe="$build/lectio"
# The folder the build reads its texts from (the sanitizer build borrows the debug build's).
assets="$(sed -n 's/^LECTIO_ASSET_DIR:PATH=//p' "$build/CMakeCache.txt")/AssetBundles/Linux"
prefs="$(mktemp -d)"
trap 'rm -rf "$prefs"' EXIT
fail=0
check() {  # name, expected language, then the command's environment and arguments
  name="$1"; want="$2"; shift 2
  line="$(env LECTIO_PREFS="$prefs/$name.db" "$@" 2>/dev/null | tail -n 1)"
  echo "$name: $line"
  case "$line" in *'"loaded":true,"language":'"$want"','*) ;; *) fail=1 ;; esac
}
if [ ! -f "$assets/data_bible_english.lar" ]; then
  echo "smoke: no texts in $assets, skipped"
  exit 0
fi
# LanguageCode and the verse data set it loads.
for pair in 10:english 23:korean 22:japanese 15:german 14:french 30:russian 34:spanish 40:chinese_s 41:chinese_t 6:chinese_s 28:english; do
  code="${pair%%:*}"; set_name="${pair#*:}"
  [ -f "$assets/data_bible_$set_name.lar" ] || continue
  check "lang-$code" "$code" "$exe" --headless --frames 600 --lang "$code"
done
# Automatic mode follows the locale.
if [ -f "$assets/data_bible_korean.lar" ]; then
  check "auto-ko" 23 LC_ALL=ko_KR.UTF-8 "$exe" --headless --frames 600
fi
check "auto-en" 10 LC_ALL=C.UTF-8 LANG=en_US.UTF-8 "$exe" --headless --frames 600
exit $fail
