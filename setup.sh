#!/bin/sh
# Sets up a Debian 12 machine for Vertushan and builds it.
#   ./setup.sh play   install what is missing, build, start the game
#   ./setup.sh test   install what is missing, build, run every test, then the fuzz targets
#                     and the soak in a sanitizer build (tools/proof/check.sh)
set -eu
cd "$(dirname "$0")"

PACKAGES="build-essential cmake pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev \
libfluidsynth-dev fonts-dejavu-core fonts-dejavu-extra fluid-soundfont-gm libgtest-dev \
libbenchmark-dev libxxhash-dev xvfb xauth xdotool python3 libpng-dev dpkg-dev file \
desktop-file-utils appstream clang-format clang libclang-rt-14-dev libenet-dev gettext"
# The test command's own: network namespaces and routers for the room server's test through
# routers (tests/rooms/routers_test.sh).
[ "${1:-play}" = test ] && PACKAGES="$PACKAGES iproute2 nftables"

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"

case "${1:-play}" in
  play)
    cd build/data && exec ../vertushan ;;
  test)
    # Then the checked build: a short run of every fuzz target and a random-play soak.
    (cd build && ctest --output-on-failure)
    exec tools/proof/check.sh ;;
  *)
    echo "usage: $0 play|test" >&2; exit 2 ;;
esac
