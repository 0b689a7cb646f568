#!/bin/sh
# clang-tidy over every source of the debug build's compile database (src, tools, tests, bench,
# examples), in parallel; any warning fails. ./scripts/tidy_check.sh [-j N] [FILE-REGEX...]
# (regexes narrow the files, e.g. 'src/store/'). Builds the debug preset first when it is not
# built, since some sources include generated headers.
set -eu
cd "$(dirname "$0")/.."
jobs="$(nproc)"
if [ "${1:-}" = "-j" ]; then jobs="$2"; shift 2; fi
build=build/debug
if [ ! -f "$build/compile_commands.json" ]; then
  cmake --preset debug >/dev/null
  cmake --build --preset debug
fi
root="$(pwd)"
[ "$#" -gt 0 ] || set -- "^$root/(src|tools|tests|bench|examples)/"
# The compiler is GCC: its own warning flags mean nothing to clang.
run-clang-tidy -p "$build" -j "$jobs" -quiet -extra-arg=-Wno-unknown-warning-option "$@" >"$build/tidy.log" 2>&1 || true
# run-clang-tidy's exit status does not count warnings in every version: read its log.
if grep -qE '(warning|error): ' "$build/tidy.log"; then
  grep -E -A3 '(warning|error): ' "$build/tidy.log" | sed 's/\x1b\[[0-9;]*m//g' >&2
  echo "tidy_check: $(grep -cE '(warning|error): ' "$build/tidy.log") findings (log: $build/tidy.log)" >&2
  exit 1
fi
echo "tidy_check: clean"
