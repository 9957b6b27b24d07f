#!/bin/sh
# Random play over every screen and mode in the checked build (AddressSanitizer and
# UndefinedBehaviorSanitizer): 20,000 frames unless told otherwise.
#   tools/proof/soak.sh [--frames N] [--seed N] [--keep DIR]
set -eu
cd "$(dirname "$0")/../.."
dir=${VERTUSHAN_PROOF_BUILD:-build-proof}
build_log=$(mktemp)
tools/proof/build.sh >"$build_log" 2>&1 || {
  cat "$build_log" >&2
  rm -f "$build_log"
  exit 1
}
rm -f "$build_log"
exec python3 tools/proof/soak.py "$dir/vertushan-headless" "$dir/data" "$@"
