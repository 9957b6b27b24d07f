#!/bin/sh
# The checks of the test command beyond ctest: the checked build, a short run of every fuzz
# target, the random-play soak and the hostile-peer soak of a network game.
#   tools/proof/check.sh                  the test command's run
#   tools/proof/check.sh --long [SECONDS] by hand: each fuzz target SECONDS (default 600), new
#                                         inputs every time, then a soak of 200,000 frames
#                                         and a network soak of 300 s
set -eu
cd "$(dirname "$0")/../.."
fuzz="" soak="" net_soak="--seconds 20"
if [ "${1:-}" = "--long" ]; then
  fuzz="--long ${2:-600}"
  soak="--frames 200000 --seed $(date +%s)"
  net_soak="--seconds 300 --seed $(date +%s)"
fi
start=$(date +%s)
echo "proof: building the checked tree (sanitizers; fuzz targets with clang)"
tools/proof/build.sh >/dev/null
echo "proof: built in $(($(date +%s) - start)) s"
# shellcheck disable=SC2086  # the options are words
tools/proof/fuzz.sh $fuzz
# shellcheck disable=SC2086
tools/proof/soak.sh $soak
dir=${VERTUSHAN_PROOF_BUILD:-build-proof}
# shellcheck disable=SC2086
python3 tools/proof/net_soak.py "$dir/vertushan-headless" "$dir/vertushan-hostile-peer" "$dir/data" $net_soak
echo "proof: $(($(date +%s) - start)) s in all"
