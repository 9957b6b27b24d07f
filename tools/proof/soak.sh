#!/bin/sh
# Random play over every screen and mode in the checked build (AddressSanitizer and
# UndefinedBehaviorSanitizer): 20,000 frames unless told otherwise.
#   tools/proof/soak.sh [--frames N] [--seed N] [--keep DIR]
set -eu
cd "$(dirname "$0")/../.."
dir=${VERTUSHAN_PROOF_BUILD:-build-proof}
tools/proof/build.sh >"${TMPDIR:-/tmp}/vertushan-proof-build.log" 2>&1 || {
  cat "${TMPDIR:-/tmp}/vertushan-proof-build.log" >&2
  exit 1
}
exec python3 tools/proof/soak.py "$dir/vertushan-headless" "$dir/data" "$@"
