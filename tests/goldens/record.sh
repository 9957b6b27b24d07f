#!/bin/sh
# Records the golden games again from their scripts. Run it only when a change of the rules,
# the data files or the game's version is meant, and say in the commit why.
#   tests/goldens/record.sh BUILD_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
for script in "$here"/*.txt; do
  name=$(basename "$script" .txt)
  seed=$(sed -n '1s/.*--seed \([0-9]*\).*/\1/p' "$script")
  "$build/vertushan-headless" --data "$build/data" --seed "$seed" --record "$here/$name.vtr" "$script"
  "$build/vertushan-headless" --data "$build/data" --replay "$here/$name.vtr" --verify
done
