#!/bin/sh
# The game with music, measured: started in a copy of the data directory on a virtual X
# display with SDL's dummy sound driver (the synthesizer renders as on a sound card, no card
# needed), the splash clicked away, a campaign game started (the first world's piece), a few
# seconds of play, then F12. Prints the peak memory of the game (kB, from GNU time) and,
# with a shim built from music_shim.c given, when the first sound came out.
#   music_run.sh <vertushan> <data directory> [shim.so] [seconds in the level]
# AUDIO_DRIVER=disk SDL_DISKAUDIOFILE=out.raw records what would be heard (22050 Hz, 16-bit
# stereo) instead; SHOW_LOG=1 prints the game's whole output.
set -u
if [ "${1:-}" = "--inside" ]; then
  game=$2 work=$3 shim=$4 secs=$5
  cd "$work/data" || exit 1
  if [ -n "$shim" ]; then
    SDL_AUDIODRIVER=${AUDIO_DRIVER:-dummy} LD_PRELOAD="$shim" /usr/bin/time -f "PEAKRSS %M kB" "$game" \
      >"$work/game.log" 2>&1 &
  else
    SDL_AUDIODRIVER=${AUDIO_DRIVER:-dummy} /usr/bin/time -f "PEAKRSS %M kB" "$game" >"$work/game.log" 2>&1 &
  fi
  win=""
  i=0
  while [ -z "$win" ] && [ $i -lt 75 ]; do
    win=$(xdotool search --onlyvisible --class vertushan 2>/dev/null | head -n 1)
    [ -n "$win" ] || sleep 0.2
    i=$((i + 1))
  done
  [ -n "$win" ] || { echo "no window" >&2; exit 1; }
  sleep 2
  eval "$(xdotool getwindowgeometry --shell "$win")"
  k=$((WIDTH / 640))
  [ $((HEIGHT / 480)) -lt $k ] && k=$((HEIGHT / 480))
  [ $k -ge 1 ] || k=1
  ox=$(((WIDTH - 640 * k) / 2))
  oy=$(((HEIGHT - 480 * k) / 2))
  click() {
    xdotool mousemove --window "$win" $((ox + $1 * k)) $((oy + $2 * k)) sleep 0.2 click 1
    sleep "$3"
  }
  click 300 200 3     # the splash
  click 130 100 4     # "Начать игру"; the setup buttons slide in
  click 90 110 1      # player 1 joins
  click 325 468 5     # "В БОЙ!": the opening story
  click 300 200 "$secs"  # the first level, with its piece
  xdotool key F12
  sleep 2
  exit 0
fi
[ $# -ge 2 ] || { echo "usage: $0 <vertushan> <data directory> [shim.so] [seconds]" >&2; exit 2; }
game=$(realpath "$1")
data=$(realpath "$2")
shim=""
[ -n "${3:-}" ] && shim=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$data" "$work/data"
timeout -k 5 120 xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$game" "$work" "$shim" \
  "${4:-8}"
if [ -n "${SHOW_LOG:-}" ]; then cat "$work/game.log"; else
  grep -E "PEAKRSS|FIRSTSOUND|MUSICREQ|FIRSTPRESENT|OPENAUDIO|cannot|no sound|no music" "$work/game.log"
fi
