#!/bin/sh
# Boots the reader headless once per language that has data and checks that the texts load.
set -eu
exe="$1"
assets="$(dirname "$exe")/assets/AssetBundles/Linux"
prefs="$(mktemp -d)"
trap 'rm -rf "$prefs"' EXIT
fail=0
# LanguageCode and the verse data set each one loads.
for pair in 10:english 23:korean 22:japanese 15:german 14:french 30:russian 34:spanish 40:chinese_s 41:chinese_t 28:english; do
  code="${pair%%:*}"; set_name="${pair#*:}"
  [ -f "$assets/data_bible_$set_name.lar" ] || continue
  line="$(LECTIO_PREFS="$prefs/$code.db" "$exe" --headless --frames 600 --lang "$code" | tail -n 1)"
  echo "lang $code: $line"
  case "$line" in *'"loaded":true'*) ;; *) fail=1 ;; esac
done
exit $fail
