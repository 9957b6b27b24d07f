#!/bin/sh
# Records the golden games again from their scripts. Run it only when a change of the rules,
# the data files or the game's version is meant, and say in the commit why.
#   tests/goldens/record.sh BUILD_DIR [PORT]
# The network game is played by two runners on this machine's loopback (127.0.0.1), the host
# on PORT (27995 unless given).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
port=${2:-27995}
for script in "$here"/*.txt; do
  name=$(basename "$script" .txt)
  case "$name" in network-*) continue ;; esac
  seed=$(sed -n '1s/.*--seed \([0-9]*\).*/\1/p' "$script")
  "$build/vertushan-headless" --data "$build/data" --seed "$seed" --record "$here/$name.vtr" "$script"
  "$build/vertushan-headless" --data "$build/data" --replay "$here/$name.vtr" --verify
done

# The network game: the host saves its replay where its script says, @REPLAY@ filled in.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed "s|@REPLAY@|$here/network.vtr|" "$here/network-host.txt" > "$work/host.txt"
"$build/vertushan-headless" --data "$build/data" --no-draw --seed 11 --host "$port" \
  "$work/host.txt" > "$work/host.out" 2>&1 &
host=$!
"$build/vertushan-headless" --data "$build/data" --no-draw --seed 21 --join "127.0.0.1:$port" \
  "$here/network-peer.txt" > "$work/peer.out" 2>&1 || { cat "$work/peer.out"; exit 1; }
wait "$host" || { cat "$work/host.out"; exit 1; }
"$build/vertushan-headless" --data "$build/data" --replay "$here/network.vtr" --verify
