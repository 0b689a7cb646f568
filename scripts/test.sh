#!/bin/sh
# Sets up, builds and runs every test: ./scripts/test.sh [debug|asan|release|tsan]
# (tsan: only the tests that start threads, and no boot of the reader)
set -eu
cd "$(dirname "$0")/.."
preset="${1:-debug}"
./scripts/setup.sh
# Under the sanitizers: libraries' process-lifetime caches are not leaks of ours.
export LSAN_OPTIONS="suppressions=$(pwd)/.ci/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
[ "$preset" = tsan ] || ./scripts/smoke.sh "build/$preset"
