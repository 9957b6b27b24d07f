#!/bin/sh
# The checks of the test command beyond ctest: the checked build, a short run of every fuzz
# target and the random-play soak.
set -eu
cd "$(dirname "$0")/../.."
start=$(date +%s)
echo "proof: building the checked tree (sanitizers; fuzz targets with clang)"
tools/proof/build.sh >/dev/null
echo "proof: built in $(($(date +%s) - start)) s"
tools/proof/fuzz.sh
tools/proof/soak.sh
echo "proof: $(($(date +%s) - start)) s in all"
