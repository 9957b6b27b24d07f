#!/bin/sh
# The benchmarks in one table (tools/proof/bench.py): frames per screen, headless frames a
# second, start-up, CPU in a real window, peak memory. Builds build/ first; takes some minutes.
#   tools/proof/bench.sh [--quick]
# Run it on a quiet machine: the figures are CPU times where they can be, but a loaded
# machine still stretches start-up and the real-window runs.
set -eu
cd "$(dirname "$0")/../.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target vertushan vertushan-headless vertushan_bench \
  vertushan-bare-present data >/dev/null
exec python3 tools/proof/bench.py build "$@"
