#!/bin/sh
# The reader at rest in a real window: CPU over 10 s (the process's own user + system time from
# /proc) in the verse pager, the chapter view and with the exit dialog open, and resident memory
# after start (read before anything else is asked of it: a screenshot alone would add its pixel
# buffers). Needs a display; under Xvfb, big enough for a 720x1280 window:
#   xvfb-run -s "-screen 0 1600x1500x24" bench/reader_window.sh build/release/lectio [OTHER_LECTIO...]
# LECTIO_ASSETS is passed through (a build without its own texts can borrow another's).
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
