#!/bin/sh
# Sets up, builds and runs every test: ./scripts/test.sh [debug|asan|release]
set -eu
cd "$(dirname "$0")/.."
preset="${1:-debug}"
./scripts/setup.sh
# Under the sanitizers: libraries' process-lifetime caches are not leaks of ours.
export LSAN_OPTIONS="suppressions=$(pwd)/.ci/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
./scripts/smoke.sh "build/$preset"
