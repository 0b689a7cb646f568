#!/bin/sh
# The reader at rest in a real window: CPU over 10 s (the process's own user + system time from
# /proc) in the verse pager, the chapter view and with the exit dialog open, and resident memory
# after start (read before anything else is asked of it: a screenshot alone would add its pixel
# buffers). Needs a display; under Xvfb, big enough for a 720x1280 window:
#   xvfb-run -s "-screen 0 1600x1500x24" bench/reader_window.sh build/release/lectio [OTHER_LECTIO...]
# LECTIO_ASSETS is passed through (a build without its own texts can borrow another's). With
# xdotool and the anchor probe built (build/release/bench/probe_sdl_fill_frames, or LECTIO_ANCHOR)
# it first measures a verse step's CPU beside the anchor's for the same frames.
set -eu
[ -n "${DISPLAY:-}" ] || { echo "reader_window.sh: no DISPLAY (run under xvfb-run)" >&2; exit 2; }
[ $# -gt 0 ] || { echo "usage: reader_window.sh LECTIO..." >&2; exit 2; }
tick="$(getconf CLK_TCK)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

# One run: starts the reader, replays `keys` once it has loaded, waits for it to settle, then
# prints "CPU% RSS_KiB" for the next 10 seconds.
measure() {
  exe="$1" keys="$2" dir="$work/run$$.$(date +%s%N)"
  mkdir -p "$dir"
  { echo "wait 240"; for k in $keys; do echo "key $k"; echo "wait 60"; done; echo "dump $dir/ready.json"; } > "$dir/script"
  LECTIO_PREFS="$dir/prefs.sqlite" "$exe" --lang 10 --script "$dir/script" > "$dir/out" 2>&1 &
  pid=$!
  for _ in $(seq 1 600); do [ -s "$dir/ready.json" ] && break; sleep 0.1; done
  [ -s "$dir/ready.json" ] || { kill "$pid"; echo "no frame" >&2; return 1; }
  sleep 2
  kib="$(rss "$pid")" t0="$(cpu "$pid")"
  sleep 10
  t1="$(cpu "$pid")"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v d="$((t1 - t0))" -v hz="$tick" -v kib="$kib" 'BEGIN { printf "%.1f %d\n", d * 100 / (10 * hz), kib }'
}

# A verse step as the whole process spends it: the reader at rest in its window, then 20 steps
# pressed as real keys (xdotool, through the X server), a second and a half apart; the CPU the
# process used over them (every thread, from /proc) per step. Prints "ms_per_step".
step() {
  exe="$1" dir="$work/step$$.$(date +%s%N)" steps=20
  mkdir -p "$dir"
  printf 'wait 240\ndump %s/ready.json\n' "$dir" > "$dir/script"
  LECTIO_PREFS="$dir/prefs.sqlite" "$exe" --lang 10 --script "$dir/script" > "$dir/out" 2>&1 &
  pid=$!
  for _ in $(seq 1 600); do [ -s "$dir/ready.json" ] && break; sleep 0.1; done
  [ -s "$dir/ready.json" ] || { kill "$pid"; echo "no frame" >&2; return 1; }
  sleep 2
  wid="$(xdotool search --sync --pid "$pid" | head -n 1)"
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  t0="$(cpu "$pid")"
  for i in $(seq 1 "$steps"); do
    if [ $((i % 2)) -eq 1 ]; then xdotool key Right; else xdotool key Left; fi
    sleep 1.5
  done
  t1="$(cpu "$pid")"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v d="$((t1 - t0))" -v hz="$tick" -v n="$steps" 'BEGIN { printf "%.1f\n", d * 1000 / hz / n }'
}

anchor="$(dirname "$0")/../build/release/bench/probe_sdl_fill_frames"
[ -x "${LECTIO_ANCHOR:-$anchor}" ] && anchor="${LECTIO_ANCHOR:-$anchor}"
if command -v xdotool >/dev/null 2>&1 && [ -x "$anchor" ]; then
  # The anchor: SDL alone filling and showing the same window for as many frames as a glide has.
  per_frame="$("$anchor" 50)"
  printf '%-40s %14s %22s\n' "reader" "step CPU ms" "anchor ms (50 frames)"
  for exe in "$@"; do
    printf '%-40s %14s %22s\n' "$exe" "$(step "$exe")" "$(awk -v f="$per_frame" 'BEGIN { printf "%.1f", f * 50 }')"
  done
fi

printf '%-40s %10s %10s %10s %14s\n' "reader" "pager %" "chapter %" "dialog %" "RSS start MiB"
for exe in "$@"; do
  set -- $(measure "$exe" "")
  pager="$1" kib="$2"
  set -- $(measure "$exe" "M")
  chapter="$1"
  set -- $(measure "$exe" "Escape")
  dialog="$1"
  printf '%-40s %10s %10s %10s %14s\n' "$exe" "$pager" "$chapter" "$dialog" "$(awk -v k="$kib" 'BEGIN { printf "%.0f", k / 1024 }')"
done
