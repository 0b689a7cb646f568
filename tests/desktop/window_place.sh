#!/bin/sh
# The place across what a desktop does to the window: a real X display with a real window
# manager (openbox), the real clock, xdotool and wmctrl doing what a user's hands and the window
# manager do. Maximize, give back, resize across the square and back, font changes, M, full
# screen (F11) and back, and a restart in either view: the verse is the same before and after,
# every time, in the window's title, in the preference file, in the captions and on the screen.
#
# Usage: window_place.sh BUILD_DIR [ASSET_DIR] (it reads BUILD_DIR/lectio and the English text in
# ASSET_DIR, BUILD_DIR/assets by default: a sanitizer build reads the debug build's). Without a program it needs it exits 77 (skipped), but under CI
# (LECTIO_REQUIRE_TEXTS=1 or CI set) it fails instead.
set -u
build="$(cd "$1" && pwd)"
reader="${LECTIO_E2E_READER:-$build/lectio}"
assets="${2:-$build/assets}"
place="43|3|16"
title="John 3:16 — Lectio"

required() { [ "${LECTIO_REQUIRE_TEXTS:-}" = 1 ] || [ -n "${CI:-}" ]; }
missing() {
  if required; then echo "FAIL: missing: $1" >&2; exit 1; fi
  echo "skipped: missing: $1"
  exit 77
}
for p in Xvfb openbox xdotool wmctrl xprop jq sqlite3; do
  command -v "$p" >/dev/null 2>&1 || missing "$p"
done
[ -x "$reader" ] || missing "$reader"
ls "$assets"/AssetBundles/Linux/*english* >/dev/null 2>&1 || missing "the English text in $assets"

dir="$(mktemp -d)"
server="" wm="" pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A display of its own (the first free number), then the window manager on it.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.err" &
server=$!
for _ in $(seq 100); do grep -q . "$dir/display" 2>/dev/null && break; sleep 0.1; done
grep -q . "$dir/display" || { cat "$dir/xvfb.err" >&2; missing "a running Xvfb"; }
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
openbox >"$dir/wm.log" 2>&1 &
wm=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || { cat "$dir/wm.log" >&2; missing "a running window manager"; }

prefs="$dir/prefs.sqlite"
# Starts the reader with the script lines $1; it stays open after them.
start() {
  printf '%b' "$1" >"$dir/script.txt"
  LECTIO_PREFS="$prefs" LECTIO_ASSETS="$assets" SDL_VIDEODRIVER=x11 \
    "$reader" --lang 10 --script "$dir/script.txt" >>"$dir/out.txt" 2>>"$dir/err.txt" &
  pid=$!
}
# Waits for a file the reader's script writes.
wait_for() {
  for _ in $(seq 600); do
    [ -s "$1" ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -s "$1" ]
}
window() {
  for w in $(xdotool search --class lectio 2>/dev/null); do
    case "$(xdotool getwindowname "$w" 2>/dev/null)" in *Lectio*) echo "$w"; return ;; esac
  done
}
stored() {
  sqlite3 -readonly "$prefs" ".timeout 3000" \
    "select group_concat(int_value, '|') from (select int_value from prefs where key in ('BookIndex', 'ChapterIndex', 'VerseIndex') order by case key when 'BookIndex' then 0 when 'ChapterIndex' then 1 else 2 end)" 2>/dev/null
}
# The header's captions, and whether the view on show shows the verse: the pager's row inside
# the window holds it, or the chapter text has it begin inside its clip.
captions() {
  jq -r '[.labels[] | select(.path | test("/Header/bt(Book|Chapter|Verse)/Label$")) | .text] | join(" ")' "$1"
}
shows() {
  jq -e --arg k "$place" '.window[1] as $h | [.labels[] | select(
      ((.path | test("/VerseMode/")) and (.path | endswith("lbText")) and .centre[1] > 0 and .centre[1] < $h
        and (.text | contains("[url=" + $k + "]")))
      or ((.path | endswith("chapterContentLabel")) and has("links") and has("clip")
        and (.clip[1] as $t | (.clip[1] + .clip[3]) as $b | any(.links[]; .[0] == $k and .[2] >= $t and .[2] < $b))))]
    | length > 0' "$1" >/dev/null
}
# How far down its clip the chapter text begins the verse, in percent ("-" in the pager).
depth() {
  jq -r --arg k "$place" '[.labels[] | select((.path | endswith("chapterContentLabel")) and has("links") and has("clip"))
      | .clip as $c | .links[] | select(.[0] == $k) | ((.[2] - $c[1]) * 100 / $c[3] | floor)][0] // "-"' "$1"
}
view() {
  jq -r '[.labels[].path | select(test("MainUI_(HOR|VER)")) | capture("MainUI_(?<s>HOR|VER)").s][0] // "?"' "$1" | tr '\n' ' '
  if jq -e '[.labels[] | select(.path | endswith("chapterContentLabel"))] | length > 0' "$1" >/dev/null; then echo chapter; else echo pager; fi
}
# Everything that names the place names John 3:16; $1 says where in the table, $2 is a dump.
check() {
  w="$(window)"
  [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$title" ] || fail "$1: the title is \"$(xdotool getwindowname "$w" 2>/dev/null)\""
  [ "$(stored)" = "$place" ] || fail "$1: the preference file holds $(stored)"
  [ "$(captions "$2")" = "John Chapter 3 Verse 16" ] || fail "$1: the captions say \"$(captions "$2")\""
  shows "$2" || fail "$1: the $(view "$2") does not show 3:16"
  # The chapter view shows the verse at its top; one still in sight lower down has moved.
  d="$(depth "$2")"
  [ "$d" = - ] || [ "$d" -le 25 ] || fail "$1: the chapter view has 3:16 $d% down its height"
}
font() { sqlite3 -readonly "$prefs" ".timeout 3000" "select int_value from prefs where key = 'FontSize'" 2>/dev/null; }
geometry() { xdotool getwindowgeometry "$(window)" 2>/dev/null | sed -n 's/.*Geometry: //p'; }
fullscreen() { xprop -id "$(window)" _NET_WM_STATE 2>/dev/null | grep -c FULLSCREEN; }
maximized() { xprop -id "$(window)" _NET_WM_STATE 2>/dev/null | grep -q MAXIMIZED_VERT; }
# Whether the row's act did what it says: a row that changed nothing would prove nothing.
took() {
  case "$2" in
    maximize) maximized || fail "$1: the window is not maximized" ;;
    unmaximize) maximized && fail "$1: the window is still maximized" ;;
    size) [ "$(geometry)" = "${3}x$4" ] || fail "$1: the window is not ${3}x$4" ;;
  esac
  case "$3" in
    ctrl+plus) [ "$(font)" -gt "${5:-0}" ] 2>/dev/null || fail "$1: the font stayed at ${5:-?}" ;;
    ctrl+minus) [ "$(font)" -lt "${5:-0}" ] 2>/dev/null || fail "$1: the font stayed at ${5:-?}" ;;
    m) [ "$(view "$dir/b$k.json")" != "$(view "$dir/a$k.json")" ] || fail "$1: M did not switch the view" ;;
    F11) [ "$(fullscreen)" != "${6:-}" ] || fail "$1: F11 did not change the full screen" ;;
  esac
}
act() {
  w="$(window)"
  case "$1" in
    maximize) wmctrl -i -r "$w" -b add,maximized_vert,maximized_horz ;;
    unmaximize) wmctrl -i -r "$w" -b remove,maximized_vert,maximized_horz ;;
    size) xdotool windowsize "$w" "$2" "$3" ;;
    key) xdotool windowactivate --sync "$w" key --clearmodifiers "$2" ;;
  esac
}
# Each row: the dump before, the row's act, the dump after (90 frames later on the real
# clock), and every name of the place checked on both.
rows() {
  k=0
  while read -r what a b; do
    [ -n "$what" ] || continue
    k=$((k + 1))
    wait_for "$dir/b$k.json" || { fail "$run: no dump before $what $a $b"; return; }
    [ "$k" = 1 ] && check "$run, at the start" "$dir/b$k.json"
    font="$(font)" full="$(fullscreen)"
    act "$what" "$a" "$b"
    wait_for "$dir/a$k.json" || { fail "$run: no dump after $what $a $b"; return; }
    row="$run, $what $a $b ($(view "$dir/b$k.json") to $(view "$dir/a$k.json"), $(geometry), at $(depth "$dir/a$k.json")%)"
    echo "$row"
    took "$row" "$what" "$a" "$b" "$font" "$full"
    check "$row" "$dir/a$k.json"
  done
}
# The script lines for $1 rows of dumps.
dumps() {
  s=""
  for k in $(seq "$1"); do s="${s}dump $dir/b$k.json\nwait 90\ndump $dir/a$k.json\nwait 10\n"; done
  printf '%s' "$s"
}
quit() {
  act key ctrl+q
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "$run: Ctrl+Q did not quit"
  wait "$pid" 2>/dev/null
  pid=""
  rm -f "$dir"/[ab]*.json
}

table='maximize
unmaximize
size 700 1000
size 1280 720
size 684 968
size 1600 1000
maximize
unmaximize
key ctrl+plus
key ctrl+minus
key ctrl+plus
key m
key m
key ctrl+minus
key F11
key F11
maximize'
n="$(printf '%s\n' "$table" | grep -c .)"
go="wait 30\nkey Ctrl+L\nwait 5\ntext John 3:16\nwait 5\nkey Return\nwait 30\n"
for first in pager chapter; do
  rm -f "$prefs"
  run="$first view"
  m=""
  [ "$first" = chapter ] && m="key M\nwait 30\n"
  start "$go${m}wait 30\n$(dumps "$n")"
  printf '%s\n' "$table" >"$dir/rows"
  rows <"$dir/rows"
  # Quit in this view, start again, then M.
  quit
  run="restart in the $first view"
  start "wait 60\n$(dumps 2)"
  printf 'key m\nkey m\n' >"$dir/rows"
  rows <"$dir/rows"
  quit
done

[ "$failures" = 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "the place held in every row"
