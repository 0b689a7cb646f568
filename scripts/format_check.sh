#!/bin/sh
# Checks that every tracked C++ file is formatted as .clang-format says; prints each place
# that is not and fails. To reformat instead: ./scripts/format_check.sh --fix
set -eu
cd "$(dirname "$0")/.."
CLANG_FORMAT="${CLANG_FORMAT:-clang-format}"
if [ "${1:-}" = "--fix" ]; then
  git ls-files -z '*.cpp' '*.hpp' | xargs -0 -P "$(nproc)" -n 20 "$CLANG_FORMAT" -i
  exit 0
fi
git ls-files -z '*.cpp' '*.hpp' | xargs -0 -P "$(nproc)" -n 20 "$CLANG_FORMAT" --dry-run -Werror
echo "format_check: clean"
