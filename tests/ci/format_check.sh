#!/bin/sh
# Every C++ file of the tree is formatted as .clang-format says (clang-format --dry-run).
#   format_check.sh SOURCE_DIR
# Exits 77 (skipped) when clang-format is not installed; ./setup.sh installs it.
set -u
cd "$1" || exit 2
if ! command -v clang-format >/dev/null 2>&1; then
  echo "clang-format is not installed: formatting not checked" >&2
  exit 77
fi
files=$(find src tools tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files || {
  echo "Run clang-format -i on the files above." >&2
  exit 1
}
echo "$(echo "$files" | wc -l) files formatted"
