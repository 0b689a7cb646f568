#!/bin/sh
# Renders the screenshots under docs/ from made-up sample texts: ./scripts/screenshots.sh [BUILD_DIR]
set -eu
cd "$(dirname "$0")/.."
build="${1:-build/release}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
"$build/tools/lectio-sample/lectio-sample" --out "$tmp/assets" >/dev/null
for lang in en:10 ko:23; do
  name="${lang%%:*}"; code="${lang#*:}"
  cat > "$tmp/script.txt" <<SCRIPT
wait 120
key Right
wait 30
shot docs/reader-$name-portrait.png
key M
wait 30
shot docs/reader-$name-portrait-chapter.png
key M
resize 1280 720
wait 40
shot docs/reader-$name-landscape.png
tap 1095 40
wait 20
shot docs/settings-$name-landscape.png
SCRIPT
  LECTIO_ASSETS="$tmp/assets" LECTIO_PREFS="$tmp/$name.sqlite" "$build/lectio" --headless --lang "$code" \
    --script "$tmp/script.txt" >/dev/null 2>&1
done
ls docs/reader-*.png docs/settings-*.png
