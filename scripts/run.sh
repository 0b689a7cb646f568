#!/bin/sh
# Sets up, builds (importing the Bible texts) and starts the reader: ./scripts/run.sh [lectio options]
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/lectio "$@"
