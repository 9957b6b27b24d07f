#!/bin/sh
# The room server's systemd unit as systemd reads it: valid, and its exposure (systemd's own
# measure of a service's hardening, 0 to 10) at most 2. Skipped (77) without systemd-analyze.
#   unit_test.sh UNIT.in SERVER
set -u
command -v systemd-analyze >/dev/null 2>&1 || { echo "skipped: no systemd-analyze"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unit=$work/vertushan-server.service
sed "s|@CMAKE_INSTALL_FULL_BINDIR@/vertushan-server|$2|" "$1" >"$unit"
systemd-analyze verify "$unit" || exit 1
systemd-analyze security --offline=true --threshold=20 "$unit" | tail -n 1
