#!/bin/sh
# Time from the start of the program to its first presented frame, on a virtual X display,
# with the sound driver SDL picks by itself (none answers where there is no sound card).
# Each game is run N times in turn (interleaved, so a busy machine weighs on all alike) in a
# copy of the data directory, ended by the shim (first_frame_shim.c) at its first frame.
# Prints each game's times and median.
#   first_frame.sh <data directory> <shim.so> <N> <game> [<game> ...]
set -u
if [ "${1:-}" = "--inside" ]; then
  work=$2 shim=$3 n=$4
  shift 4
  cd "$work/data" || exit 1
  i=0
  while [ $i -lt "$n" ]; do
    k=0
    for game in "$@"; do
      t=$(SHIM_EXIT=1 LD_PRELOAD="$shim" "$game" 2>&1 |
        sed -n 's/^FIRSTPRESENT [a-z]* *\([0-9.]*\) ms$/\1/p')
      echo "$k $t" >>"$work/times"
      k=$((k + 1))
    done
    i=$((i + 1))
  done
  exit 0
fi
[ $# -ge 4 ] || { echo "usage: $0 <data directory> <shim.so> <N> <game> [<game> ...]" >&2; exit 2; }
data=$(realpath "$1")
shim=$(realpath "$2")
n=$3
shift 3
games=""
for g in "$@"; do games="$games $(realpath "$g")"; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$data" "$work/data"
# shellcheck disable=SC2086
timeout -k 5 600 xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$work" "$shim" "$n" $games
k=0
for g in $games; do
  awk -v k=$k '$1 == k { print $2 }' "$work/times" | sort -n | awk -v g="$g" '
    { v[NR] = $1; all = all " " $1 }
    END { printf "%s: median %.1f ms of %d runs (%s )\n", g, v[int((NR + 1) / 2)], NR, all }'
  k=$((k + 1))
done
