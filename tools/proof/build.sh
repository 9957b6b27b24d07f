#!/bin/sh
# Builds the checked tree: the game with AddressSanitizer and UndefinedBehaviorSanitizer, its
# headless runner and data, and (with clang and libFuzzer) the fuzz targets of fuzz/.
#   tools/proof/build.sh          the tree is build-proof/, or $VERTUSHAN_PROOF_BUILD
set -eu
cd "$(dirname "$0")/../.."
dir=${VERTUSHAN_PROOF_BUILD:-build-proof}
if [ ! -f "$dir/CMakeCache.txt" ]; then
  if command -v clang >/dev/null 2>&1 && command -v clang++ >/dev/null 2>&1; then
    CC=clang CXX=clang++
    export CC CXX
  else
    echo "proof: no clang; the checked build uses the default compiler and has no fuzz targets"
  fi
fi
mkdir -p "$dir"
if ! cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVERTUSHAN_ASAN=ON -DVERTUSHAN_UBSAN=ON -DBUILD_TESTING=OFF \
    -DVERTUSHAN_FUZZ=ON >"$dir/configure.log" 2>&1; then
  cat "$dir/configure.log" >&2
  exit 1
fi
grep "Fuzz targets skipped" "$dir/configure.log" | sed 's/^-- /proof: /' || true
targets="vertushan-headless vertushan-hostile-peer data"
if grep -q "^VERTUSHAN_HAVE_LIBFUZZER:INTERNAL=1" "$dir/CMakeCache.txt"; then
  targets="$targets fuzz_all"
fi
# shellcheck disable=SC2086  # the targets are words
cmake --build "$dir" -j"$(nproc)" --target $targets
