#!/bin/sh
# SDL stays behind the engine and the platform: no other folder of src/ and no tool includes
# an SDL header. The build stops most such includes already (only engine and platform get
# SDL's include folder); this catches the <SDL2/...> spelling the system folder would find.
#   sdl_includes_check.sh SOURCE_DIR
set -u
cd "$1" || exit 2
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL2/)?SDL[_a-z0-9]*\.h[>"]' \
  --include='*.cpp' --include='*.h' src tools |
  grep -vE '^src/(engine|platform)/')
if [ -n "$found" ]; then
  echo "SDL headers outside src/engine and src/platform:" >&2
  echo "$found" >&2
  exit 1
fi
echo "SDL headers only in src/engine and src/platform"
