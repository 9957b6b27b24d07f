#!/bin/sh
# The Debian package: built with CPack into a scratch folder, its dependencies Debian's
# packages, unpacked with dpkg -x into a scratch root. Then, from a folder holding nothing
# of the game:
# - the headless runner walks every screen on the installed data and must give exactly the
#   pictures and state it gives on the generator's own output, with no error;
# - the installed game itself starts on a virtual X display, finds its data by itself, writes
#   its F10 screenshot into the player's own folder (never into the installed one) and ends
#   with F12, status 0.
#   deb_test.sh <build dir> <vertushan-headless> <source dir>
set -u

fail() {
  echo "deb_package: FAIL: $*" >&2
  exit 1
}

if [ "${1:-}" = "--inside" ]; then
  # The game's part, inside xvfb-run with DISPLAY set.
  game=$2
  work=$3
  "$game" >"$work/game.log" 2>&1 &
  pid=$!
  echo "$pid" >"$work/game.pid"
  died() {
    echo "--- game output ---" >&2
    cat "$work/game.log" >&2
    kill -9 "$pid" 2>/dev/null
    fail "$*"
  }
  win=""
  i=0
  while [ -z "$win" ] && [ $i -lt 75 ]; do
    kill -0 "$pid" 2>/dev/null || died "the game ended before its window appeared"
    win=$(xdotool search --onlyvisible --class vertushan 2>/dev/null | head -n 1)
    [ -n "$win" ] || sleep 0.2
    i=$((i + 1))
  done
  [ -n "$win" ] || died "no game window within 15 s"
  # The game runs once activated: on focus, or a second after its window shows.
  sleep 1.5
  xdotool windowfocus "$win" 2>/dev/null
  xdotool key F10
  sleep 0.5
  xdotool key F12
  i=0
  while [ $i -lt 50 ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      [ "$status" -eq 0 ] || died "the game ended with status $status"
      exit 0
    fi
    sleep 0.1
    i=$((i + 1))
  done
  died "the game did not end within 5 s of F12"
fi

[ $# -eq 3 ] || fail "usage: $0 <build dir> <vertushan-headless> <source dir>"
build=$(realpath "$1") || fail "no build dir $1"
runner=$(realpath "$2") || fail "no runner $2"
src=$(realpath "$3") || fail "no source dir $3"
for tool in cpack dpkg dpkg-deb xvfb-run xauth xdotool timeout cmp python3; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (./setup.sh installs it)"
done

work=$(mktemp -d) || fail "no temporary directory"
cleanup() {
  [ -f "$work/game.pid" ] && kill -9 "$(cat "$work/game.pid")" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb=$(ls "$work"/pkg/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no .deb"
depends=$(dpkg-deb -f "$deb" Depends)
for p in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 fonts-dejavu-core \
  fonts-dejavu-extra fluid-soundfont-gm; do
  echo ", $depends," | grep -q ", $p[ ,]" || fail "Depends lacks $p: $depends"
done
echo "deb_package: $(basename "$deb"), $(wc -c <"$deb") bytes, Depends: $depends"

dpkg -x "$deb" "$work/root" || fail "dpkg -x failed"
game=$work/root/usr/bin/vertushan
data=$work/root/usr/share/vertushan
[ -x "$game" ] || fail "no usr/bin/vertushan in the package"
[ -d "$data" ] || fail "no usr/share/vertushan in the package"
# The room server and its unit, which names it where the package puts it.
[ -x "$work/root/usr/bin/vertushan-server" ] || fail "no usr/bin/vertushan-server in the package"
grep -qx 'ExecStart=/usr/bin/vertushan-server $OPTIONS' \
  "$work/root/usr/lib/systemd/system/vertushan-server.service" ||
  fail "no unit usr/lib/systemd/system/vertushan-server.service starting usr/bin/vertushan-server"
mkdir "$work/elsewhere" "$work/home"
cd "$work/elsewhere" || fail "no scratch folder"

# The same walk through every screen on the installed data and on the generator's output.
script=$src/tools/headless/scripts/tour.txt
cp -R "$build/dist/data" "$work/made" || fail "no generated data in $build/dist/data"
"$runner" --data "$data" --seed 2024 "$script" || fail "the runner failed on the installed data"
"$runner" --data "$work/made" --seed 2024 "$script" || fail "the runner failed on the generated data"
for f in "$work/made"/tour/*; do
  cmp -s "$f" "$data/tour/$(basename "$f")" || fail "tour/$(basename "$f") differs on the installed data"
done
python3 -c 'import json, sys; e = json.load(open(sys.argv[1]))["Errors"]; sys.exit("\n".join(e) or None)' \
  "$data/tour/end.json" || fail "the game reported the errors above on the installed data"

# The installed game, started here, finds its data by itself.
HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config \
  timeout -k 5 45 xvfb-run -a -s "-screen 0 800x600x24" "$0" --inside "$game" "$work" ||
  fail "see above (status $?)"
# What it writes goes to the player's own folder; the installed files stay as shipped.
own=$work/home/.local/share/vertushan
[ -f "$own/screenshot0.bmp" ] || fail "F10 left no screenshot0.bmp in the player's folder $own"
[ ! -e "$data/screenshot0.bmp" ] || fail "F10 wrote into the installed data folder"

echo "deb_package: passed"
