#!/bin/sh
# Two homes behind routers meet through the room server, on networks of their own: network
# namespaces made here, with documentation addresses that exist only inside them.
#
#   internet 198.51.100.0/24 (a bridge): the server .10, home A's router .1, home B's .2
#   home A 192.0.2.0/24: router .1, machine .2      home B 203.0.113.0/24: router .1, machine .2
#
# The routers translate addresses with nftables and, as home routers do, let nothing in from
# the internet that was not answering something sent out. Two kinds are played through:
#   keep-port   the same public port for every destination: the machines meet directly
#   new-port    a new random port for every destination: they go through the server
# Each plays vertushan-room-trial (a 40 KB start, 300 frames of input each way, the hashes
# compared). Needs root, `ip` (iproute2) and `nft` (nftables); without them the test is skipped
# (status 77) with the reason. Everything made is removed afterwards.
#   routers_test.sh SERVER TRIAL
set -u
server=$1
trial=$2

skip() {
  echo "rooms through routers: skipped: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "needs root to make network namespaces"
command -v ip >/dev/null 2>&1 || skip "ip (Debian: iproute2) is not installed"
command -v nft >/dev/null 2>&1 || skip "nft (Debian: nftables) is not installed"

tag=vt$$
spaces="$tag-net $tag-srv $tag-ra $tag-ha $tag-rb $tag-hb"
work=$(mktemp -d)
pids=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null; done
  for p in $pids; do wait "$p" 2>/dev/null; done
  for s in $spaces; do ip netns del "$s" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

ip netns add "$tag-probe" 2>/dev/null || skip "network namespaces cannot be made here"
ip netns del "$tag-probe"
for s in $spaces; do
  ip netns add "$s" || exit 1
  ip -n "$s" link set lo up
done
inside() { ns=$1; shift; ip netns exec "$tag-$ns" "$@"; }

# The internet: a bridge the server and both routers' outer sides hang on.
ip -n "$tag-net" link add name bridge0 type bridge
ip -n "$tag-net" link set bridge0 up
plug() {  # plug NAMESPACE IFACE ADDRESS
  ip -n "$tag-$1" link add "$2" type veth peer name "to-$1" netns "$tag-net"
  ip -n "$tag-net" link set "to-$1" master bridge0 up
  ip -n "$tag-$1" addr add "$3" dev "$2"
  ip -n "$tag-$1" link set "$2" up
}
plug srv eth0 198.51.100.10/24
plug ra wan 198.51.100.1/24
plug rb wan 198.51.100.2/24

home() {  # home ROUTER MACHINE NET (the first three numbers)
  ip -n "$tag-$1" link add lan type veth peer name eth0 netns "$tag-$2"
  ip -n "$tag-$1" addr add "$3.1/24" dev lan
  ip -n "$tag-$1" link set lan up
  ip -n "$tag-$2" addr add "$3.2/24" dev eth0
  ip -n "$tag-$2" link set eth0 up
  ip -n "$tag-$2" route add default via "$3.1"
  inside "$1" sysctl -q -w net.ipv4.ip_forward=1
}
home ra ha 192.0.2
home rb hb 203.0.113

router() {  # router NAMESPACE keep-port|new-port
  how=""
  [ "$2" = new-port ] && how="random"
  inside "$1" nft -f - <<EOF || return 1
flush ruleset
table ip home {
  chain out { type nat hook postrouting priority srcnat; oifname "wan" masquerade $how; }
  chain in { type filter hook input priority filter; iifname "wan" ct state new drop; }
  chain through { type filter hook forward priority filter; iifname "wan" ct state new drop; }
}
EOF
}

inside srv "$server" --address 198.51.100.10 --port 27970 --stats 0 --verbose \
  >"$work/server.log" 2>&1 &
pids="$pids $!"
sleep 0.5

status=0
for kind in keep-port new-port; do
  expect=direct
  [ "$kind" = new-port ] && expect=relayed
  router ra "$kind" && router rb "$kind" || { echo "nft could not make the routers"; exit 1; }
  rm -f "$work/code"
  inside ha timeout 40 "$trial" --server 198.51.100.10 --host --code-file "$work/code" \
    --expect "$expect" --seconds 35 >"$work/host.out" 2>&1 &
  host=$!
  pids="$pids $host"
  inside hb timeout 40 "$trial" --server 198.51.100.10:27970 --join "@$work/code" \
    --expect "$expect" --seconds 35 >"$work/peer.out" 2>&1
  peer=$?
  wait "$host"
  hostStatus=$?
  if [ "$peer" -eq 0 ] && [ "$hostStatus" -eq 0 ]; then
    echo "$kind: $(tr '\n' ' ' <"$work/host.out")| peer: $(tr '\n' ' ' <"$work/peer.out")"
  else
    echo "$kind FAILED (expected $expect)"
    echo "host ($hostStatus):"; cat "$work/host.out"
    echo "peer ($peer):"; cat "$work/peer.out"
    status=1
  fi
done
if [ "$status" -ne 0 ]; then echo "server log:"; cat "$work/server.log"; fi
exit $status
