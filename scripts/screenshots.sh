#!/bin/sh
# Renders the screenshots under docs/ from made-up sample texts: ./scripts/screenshots.sh [BUILD_DIR]
set -eu
cd "$(dirname "$0")/.."
build="${1:-build/release}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
"$build/tools/lectio-sample/lectio-sample" --out "$tmp/assets" >/dev/null
# The book names typed references are read with.
cp -r data/references "$tmp/assets/references"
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
tap 538 1149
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
tap 1119 27
wait 20
shot docs/settings-$name-landscape.png
tap 659 613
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
tap 80 224
wait 5
tap 518 1189
wait 5
tap 640 45
wait 5
tap 200 457
wait 5
tap 198 1189
wait 3
tap 518 1189
wait 5
tap 640 45
wait 5
tap 200 613
wait 5
tap 518 1189
# The message of the last toggle goes after two seconds.
wait 5
tap 360 900
wait 200
shot docs/bookmarks-$name-portrait.png
SCRIPT
  LECTIO_ASSETS="$tmp/assets" LECTIO_PREFS="$tmp/$name.sqlite" "$build/lectio" --headless --lang "$code" \
    --script "$tmp/script.txt" >/dev/null 2>&1
  # The pickers and the menu over book 19, chapter 2, verse 5 (three chapters a book), each
  # opened from its header button in portrait, then in landscape.
  {
    echo "wait 120"
    for i in $(seq 55); do printf 'key PageDown\nwait 2\n'; done
    for i in 1 2 3 4; do printf 'key Right\nwait 20\n'; done
    for sheet in book:158:30 chapter:401:30 verse:577:30 menu:690:30 resize \
                 book:199:27 chapter:497:27 verse:701:27 menu:1250:27; do
      if [ "$sheet" = resize ]; then printf 'resize 1280 720\nwait 40\n'; orientation=landscape; continue; fi
      what="${sheet%%:*}"; at="${sheet#*:}"
      printf 'tap %s %s\nwait 10\nshot docs/pickers-%s-%s-%s.png\nkey Escape\nwait 5\n' \
        "${at%:*}" "${at#*:}" "$what" "$name" "${orientation:-portrait}"
    done
  } > "$tmp/pickers.txt"
  orientation=""
  LECTIO_ASSETS="$tmp/assets" LECTIO_PREFS="$tmp/$name-pickers.sqlite" "$build/lectio" --headless --lang "$code" \
    --script "$tmp/pickers.txt" >/dev/null 2>&1
done
# The reader and the verse panel of its second verse in German, Russian and Chinese.
for lang in de:15 ru:30 zh:40; do
  name="${lang%%:*}"; code="${lang#*:}"
  cat > "$tmp/script.txt" <<SCRIPT
wait 120
key Right
wait 30
shot docs/reader-$name-portrait.png
tap 76 596
wait 30
shot docs/panel-$name-portrait.png
key Escape
wait 5
resize 1280 720
wait 40
shot docs/reader-$name-landscape.png
SCRIPT
  LECTIO_ASSETS="$tmp/assets" LECTIO_PREFS="$tmp/$name.sqlite" "$build/lectio" --headless --lang "$code" \
    --script "$tmp/script.txt" >/dev/null 2>&1
done
# Two texts side by side: the pager and the chapter view, English with Korean and German with
# Russian (the made-up German lacks verse 3, the Russian has a verse 13), portrait and landscape.
for pair in en-ko:10:23 de-ru:15:30; do
  name="${pair%%:*}"; codes="${pair#*:}"
  prefs="$tmp/parallel-$name.sqlite"
  rm -f "$prefs"
  # The reader writes its own preference file (the first language in it); the second text is
  # added to it, as the settings screen would store it.
  LECTIO_ASSETS="$tmp/assets" LECTIO_PREFS="$prefs" "$build/lectio" --headless --lang "${codes%:*}" --frames 1 \
    >/dev/null 2>&1
  sqlite3 "$prefs" "INSERT INTO prefs (key, int_value) VALUES ('SecondLang', ${codes#*:})
    ON CONFLICT (key) DO UPDATE SET int_value = excluded.int_value, text_value = NULL"
  cat > "$tmp/script.txt" <<SCRIPT
wait 120
shot docs/parallel-$name-pager-portrait.png
key M
wait 30
shot docs/parallel-$name-chapter-portrait.png
resize 1280 720
wait 40
shot docs/parallel-$name-chapter-landscape.png
key M
wait 30
shot docs/parallel-$name-pager-landscape.png
SCRIPT
  LECTIO_ASSETS="$tmp/assets" LECTIO_PREFS="$prefs" "$build/lectio" --headless --lang "${codes%:*}" \
    --script "$tmp/script.txt" >/dev/null 2>&1
done
# Two texts numbered differently, from the build's imported texts when it has them: English
# Psalm 23 beside the Russian Synodal's Psalm 22, the same psalm.
if [ -f "$build/assets/AssetBundles/Linux/data_bible_russian.lar" ]; then
  prefs="$tmp/parallel-en-ru.sqlite"
  LECTIO_ASSETS="$build/assets" LECTIO_PREFS="$prefs" "$build/lectio" --headless --lang 10 --frames 1 >/dev/null 2>&1
  for kv in SecondLang:30 BookIndex:19 ChapterIndex:23 VerseIndex:1; do
    sqlite3 "$prefs" "INSERT INTO prefs (key, int_value) VALUES ('${kv%%:*}', ${kv#*:})
      ON CONFLICT (key) DO UPDATE SET int_value = excluded.int_value, text_value = NULL"
  done
  cat > "$tmp/script.txt" <<SCRIPT
resize 1280 720
wait 120
shot docs/parallel-en-ru-psalm23-pager-landscape.png
key M
wait 30
shot docs/parallel-en-ru-psalm23-chapter-landscape.png
SCRIPT
  LECTIO_ASSETS="$build/assets" LECTIO_PREFS="$prefs" "$build/lectio" --headless --lang 10 \
    --script "$tmp/script.txt" >/dev/null 2>&1
fi
# The search: a typed passage shows its verses as the first block; words typed without accents
# are marked on the accented letters the text has.
for case in "passage-en:10:Gen 1:1-3; Ps 2" "accents-de:15:gleichmassig uber"; do
  name="${case%%:*}"; rest="${case#*:}"; code="${rest%%:*}"; query="${rest#*:}"
  cat > "$tmp/script.txt" <<SCRIPT
wait 120
key Ctrl+F
wait 2
text $query
wait 10
shot docs/search-$name-portrait.png
SCRIPT
  LECTIO_ASSETS="$tmp/assets" LECTIO_PREFS="$tmp/search-$name.sqlite" "$build/lectio" --headless --lang "$code" \
    --script "$tmp/script.txt" >/dev/null 2>&1
done
# A desktop window at two sizes: the same text size, more of the chapter in the larger one.
for size in 1280x720 1920x1080; do
  cat > "$tmp/script.txt" <<SCRIPT
resize ${size%x*} ${size#*x}
wait 120
key Right
wait 30
shot docs/desktop-$size.png
key M
wait 30
shot docs/desktop-$size-chapter.png
SCRIPT
  LECTIO_ASSETS="$tmp/assets" LECTIO_PREFS="$tmp/desktop-$size.sqlite" "$build/lectio" --headless --lang 10 \
    --script "$tmp/script.txt" >/dev/null 2>&1
done
# The keyboard's focus ring, on the verse panel's highlight button (Enter opens the panel, Tab
# walks its buttons).
cat > "$tmp/script.txt" <<SCRIPT
resize 1280 720
wait 120
key Return
wait 30
key Tab
key Tab
key Tab
key Tab
key Tab
wait 20
shot docs/focus-ring.png
SCRIPT
LECTIO_ASSETS="$tmp/assets" LECTIO_PREFS="$tmp/focus-ring.sqlite" "$build/lectio" --headless --lang 10 \
  --script "$tmp/script.txt" >/dev/null 2>&1
# The first start on a 1920x1080 desktop (Xvfb) under a window manager (openbox): the whole
# screen once the window has opened, framed and placed as the window manager shows it.
printf 'wait 120\ndump %s\nwait 100000\n' "$tmp/started.json" > "$tmp/script.txt"
cat > "$tmp/first-start.sh" <<SH
openbox >/dev/null 2>&1 &
wm=\$!
for _ in \$(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
LECTIO_ASSETS="$tmp/assets" LECTIO_PREFS="$tmp/first-start.sqlite" SDL_VIDEODRIVER=x11 \
  "$build/lectio" --lang 10 --script "$tmp/script.txt" >/dev/null 2>&1 &
reader=\$!
for _ in \$(seq 200); do [ -s "$tmp/started.json" ] && break; sleep 0.1; done
sleep 0.5
xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > docs/desktop-first-start.png
kill \$reader \$wm
wait
SH
xvfb-run -a -s "-screen 0 1920x1080x24" sh "$tmp/first-start.sh"
ls docs/focus-ring.png docs/parallel-*.png docs/desktop-*.png docs/reader-*.png docs/panel-*.png docs/settings-*.png docs/search-*.png docs/bookmarks-*.png docs/pickers-*.png
