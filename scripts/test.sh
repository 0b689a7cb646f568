#!/bin/sh
# Sets up, builds and runs every test: ./scripts/test.sh [debug|asan|release]
set -eu
cd "$(dirname "$0")/.."
preset="${1:-debug}"
./scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
./scripts/smoke.sh "build/$preset"
