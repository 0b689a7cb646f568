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
  # The keyword: typed in English, composed syllable by syllable in Korean as an input method does.
  if [ "$name" = ko ]; then
    keyword="compose ㅇ
compose 예
compose 옛
text 예
compose 시
text 시
compose"
  else
    keyword="text sample"
  fi
  cat > "$tmp/script.txt" <<SCRIPT
wait 120
key Right
wait 30
shot docs/reader-$name-portrait.png
tap 537 1062
wait 20
shot docs/settings-$name-portrait.png
key Escape
wait 5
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
tap 640 575
wait 5
resize 720 1280
wait 40
key Ctrl+F
wait 2
$keyword
key Return
wait 10
shot docs/search-$name-portrait.png
# Three results bookmarked through the verse panel, the second also highlighted.
tap 120 262
wait 5
tap 470 1120
wait 5
tap 586 82
wait 5
tap 300 470
wait 5
tap 250 1120
wait 3
tap 470 1120
wait 5
tap 586 82
wait 5
tap 300 680
wait 5
tap 470 1120
wait 200
shot docs/bookmarks-$name-portrait.png
SCRIPT
  LECTIO_ASSETS="$tmp/assets" LECTIO_PREFS="$tmp/$name.sqlite" "$build/lectio" --headless --lang "$code" \
    --script "$tmp/script.txt" >/dev/null 2>&1
done
ls docs/reader-*.png docs/settings-*.png docs/search-*.png docs/bookmarks-*.png
