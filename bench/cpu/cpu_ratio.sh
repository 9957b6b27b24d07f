#!/bin/sh
# CPU of the running game on its main menu, or in a level, against a bare SDL2 program that
# presents a picture of the same size the same way, each alone in its own Xvfb for the same time.
#   cpu_ratio.sh <vertushan> <data directory> <vertushan-bare-present> [seconds] [menu|play]
# Prints the share of one core each took and their ratio. Run it on a quiet machine.
# In play four players stand in the first level of the random mode while its enemies walk.
set -u
[ $# -ge 3 ] || {
  echo "usage: $0 <vertushan> <data dir> <bare program> [seconds] [menu|play]" >&2
  exit 2
}
if [ "$1" = "--inside" ]; then
  # Runs inside xvfb-run: start one program, let it settle, measure it, stop it.
  what=$2 program=$3 dir=$4 seconds=$5 screen=$6
  cd "$dir" || exit 1
  "$program" >/dev/null 2>&1 &
  pid=$!
  sleep 3
  if [ "$what" = game ]; then
    # The 640 x 480 picture is centred on the screen at the largest whole scale.
    set -- $(xdotool getdisplaygeometry)
    k=$(($1 / 640 < $2 / 480 ? $1 / 640 : $2 / 480))
    [ "$k" -ge 1 ] || k=1
    ox=$((($1 - 640 * k) / 2)) oy=$((($2 - 480 * k) / 2))
    click() {
      xdotool mousemove $((ox + $1 * k)) $((oy + $2 * k)) click 1 >/dev/null 2>&1
      sleep 0.2
    }
    # Past the splash to the main menu; any click on the window will do.
    click 300 200
    sleep 2
    if [ "$screen" = play ]; then
      # Setup, all four players, the random mode, "В БОЙ!", and the pointer out of the way.
      click 100 100
      sleep 3.5
      click 90 110; click 240 110; click 390 110; click 540 110
      click 325 40
      click 325 468
      xdotool mousemove $((ox + 600 * k)) $((oy + 20 * k)) >/dev/null 2>&1
      sleep 2
    fi
  fi
  ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
  t0=$(ticks)
  s0=$(date +%s.%N)
  sleep "$seconds"
  t1=$(ticks)
  s1=$(date +%s.%N)
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  hz=$(getconf CLK_TCK)
  echo "$t0 $t1 $s0 $s1 $hz" | awk '{printf "%.3f\n", 100 * ($2 - $1) / $5 / ($4 - $3)}'
  exit 0
fi
game=$(realpath "$1") data=$(realpath "$2") bare=$(realpath "$3") seconds=${4:-20}
screen=${5:-menu}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$data" "$work/data"
run() {
  xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$1" "$2" "$work/data" "$seconds" \
    "$screen" | tail -n 1
}
g1=$(run game "$game"); b1=$(run bare "$bare"); g2=$(run game "$game"); b2=$(run bare "$bare")
echo "$g1 $g2 $b1 $b2" | awk '{g = ($1 + $2) / 2; b = ($3 + $4) / 2;
  printf "'"$screen"': game %.2f %% of a core, bare program %.2f %%, ratio %.2f\n", g, b, g / b}'
