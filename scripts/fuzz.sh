#!/bin/sh
# Builds the fuzz targets (clang, ASan + UBSan) and runs each for SECONDS (default 60), two at a
# time, from the seeds in fuzz/corpus and the words in fuzz/dict: ./scripts/fuzz.sh [SECONDS] [TARGET...]
# Any crash, sanitizer report, leak, slow input or out-of-memory fails the run; the input that
# shows it is kept in build/fuzz/runs/TARGET/ and its log is printed. One input again:
#   LSAN_OPTIONS=suppressions=.ci/lsan.supp build/fuzz/fuzz/fuzz_TARGET FILE
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
[ $# -gt 0 ] && shift
./scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
targets="$*"
[ -n "$targets" ] || targets="$(ls fuzz/corpus)"
runs="build/fuzz/runs"
rm -rf "$runs"
mkdir -p "$runs"
export LSAN_OPTIONS="suppressions=$(pwd)/.ci/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

# One target: new inputs go to a scratch corpus, never into the committed seeds.
run() {
  t="$1"
  mkdir -p "$runs/$t/corpus"
  dict=""
  [ -f "fuzz/dict/$t.dict" ] && dict="-dict=fuzz/dict/$t.dict"
  rc=0
  # shellcheck disable=SC2086
  "build/fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 $dict \
    -print_final_stats=1 -artifact_prefix="$runs/$t/" "$runs/$t/corpus" "fuzz/corpus/$t" \
    >"$runs/$t/log" 2>&1 || rc=$?
  echo "$rc" >"$runs/$t/rc"
}

set -- $targets
while [ $# -gt 0 ]; do
  run "$1" &
  first=$!
  if [ $# -gt 1 ]; then
    run "$2" &
    wait $!
    shift
  fi
  wait "$first"
  shift
done

failed=0
printf '%-20s %12s  %s\n' target executions result
for t in $targets; do
  rc="$(cat "$runs/$t/rc")"
  runs_done="$(sed -n 's/^stat::number_of_executed_units: *//p' "$runs/$t/log" | tail -n 1)"
  if [ "$rc" -eq 0 ]; then result=ok; else result="FAILED (exit $rc)"; failed=1; fi
  printf '%-20s %12s  %s\n' "$t" "${runs_done:-?}" "$result"
done
if [ "$failed" -ne 0 ]; then
  for t in $targets; do
    [ "$(cat "$runs/$t/rc")" -eq 0 ] && continue
    echo "---- fuzz_$t (inputs kept in $runs/$t/) ----" >&2
    grep -v '^#[0-9]' "$runs/$t/log" | tail -n 60 >&2
  done
  exit 1
fi
