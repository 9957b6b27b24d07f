#!/bin/sh
# End to end in a real X window (Xvfb): start the game in a copy of the data directory,
# click the splash away, take a screenshot with F10, save a level typed in the editor with
# quick key taps, quit with F12. The game must end by itself with status 0 and leave
# screenshot0.bmp showing the screen after the splash, and Levels/kt.bmw.
#   window_test.sh <path of vertushan> <path of the data directory>
set -u

fail() {
  echo "e2e_window: FAIL: $*" >&2
  exit 1
}

if [ "${1:-}" = "--inside" ]; then
  # Second half: runs inside xvfb-run with DISPLAY set.
  game=$2
  work=$3
  cd "$work/data" || fail "no working directory"
  "$game" >"$work/game.log" 2>&1 &
  pid=$!
  echo "$pid" >"$work/game.pid"

  stop_game() {
    if kill -0 "$pid" 2>/dev/null; then
      kill -9 "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    fi
  }
  died() {
    echo "--- game output ---" >&2
    cat "$work/game.log" >&2
    stop_game
    fail "$*"
  }

  # xdotool's --name cannot match a Cyrillic title: find the window by its class (the
  # program's name), then compare the title.
  win=""
  i=0
  while [ -z "$win" ] && [ $i -lt 75 ]; do
    kill -0 "$pid" 2>/dev/null || died "the game ended before its window appeared"
    win=$(xdotool search --onlyvisible --class vertushan 2>/dev/null | head -n 1)
    [ -n "$win" ] || sleep 0.2
    i=$((i + 1))
  done
  [ -n "$win" ] || died "no game window within 15 s"
  title=$(xdotool getwindowname "$win")
  [ "$title" = "Вертушан" ] || died "the window is titled '$title', not 'Вертушан'"
  # The game starts after it is activated: on focus, or after a second without focus news.
  sleep 2
  kill -0 "$pid" 2>/dev/null || died "the game ended before any input"

  focus=$(xdotool getwindowfocus 2>/dev/null || echo none)
  if [ "$focus" != "$win" ]; then
    timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null || true
  fi
  # The window fills the screen; any point of it is on the picture or its black border,
  # and every press counts as a click on the splash.
  # (No --sync: this xdotool waits for a move that never comes when the pointer is there.)
  xdotool mousemove 300 200 sleep 0.3 click 1
  sleep 1
  xdotool key F10
  sleep 1

  # Keys are polled once a frame; a key pressed and released in one go, between two frames,
  # must still count. Choose "Редактор", then tap S (save prompt), K, T and Enter: the level
  # file Levels/kt.bmw shows that every tap was seen.
  eval "$(xdotool getwindowgeometry --shell "$win")"
  k=$((WIDTH / 640))
  [ $((HEIGHT / 480)) -lt $k ] && k=$((HEIGHT / 480))
  [ $k -ge 1 ] || k=1
  ox=$(((WIDTH - 640 * k) / 2))
  oy=$(((HEIGHT - 480 * k) / 2))
  at() { echo $((ox + $1 * k)) $((oy + $2 * k)); }
  # shellcheck disable=SC2046
  xdotool mousemove --window "$win" $(at 130 160) sleep 0.3 click 1
  sleep 0.5
  # shellcheck disable=SC2046
  xdotool mousemove --window "$win" $(at 635 5)
  sleep 0.5
  for key in s k t Return; do
    xdotool keydown "$key" keyup "$key"
    sleep 0.6
  done

  xdotool key F12

  status=""
  i=0
  while [ $i -lt 50 ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      break
    fi
    sleep 0.1
    i=$((i + 1))
  done
  [ -n "$status" ] || died "the game did not end within 5 s of F12"
  [ "$status" -eq 0 ] || died "the game ended with status $status"
  exit 0
fi

[ $# -eq 2 ] || fail "usage: $0 <vertushan> <data directory>"
game=$(realpath "$1") || fail "no game at $1"
data=$(realpath "$2") || fail "no data directory at $2"
[ -x "$game" ] || fail "$game is not executable"
[ -d "$data" ] || fail "$data is not a directory"
for tool in xvfb-run xauth xdotool python3 timeout; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (./setup.sh installs it)"
done

work=$(mktemp -d) || fail "no temporary directory"
cleanup() {
  if [ -f "$work/game.pid" ]; then
    kill -9 "$(cat "$work/game.pid")" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
cp -R "$data" "$work/data" || fail "cannot copy $data"
rm -f "$work/data"/[Ss]creenshot*.bmp

timeout -k 5 90 xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$game" "$work" ||
  fail "see above (status $?)"

shot="$work/data/screenshot0.bmp"
[ -f "$shot" ] || fail "F10 wrote no screenshot0.bmp"

# The screenshot is the 640 x 480 back buffer. The splash is white; the screen after it is
# mostly black. A mostly white picture means the click never reached the game.
python3 - "$shot" <<'EOF' || fail "screenshot0.bmp is not the screen after the splash"
import struct, sys

data = open(sys.argv[1], "rb").read()
if data[:2] != b"BM":
    sys.exit("not a bitmap file")
offset = struct.unpack_from("<I", data, 10)[0]
width, height = struct.unpack_from("<ii", data, 18)
bpp, compression = struct.unpack_from("<HI", data, 28)
if (width, abs(height)) != (640, 480):
    sys.exit(f"size {width}x{height}, want 640x480")
if bpp not in (16, 24, 32):
    sys.exit(f"{bpp} bits per pixel")
stride = (width * bpp // 8 + 3) // 4 * 4
if len(data) < offset + stride * abs(height):
    sys.exit("pixel data cut short")

def rgb(x, y):
    row = abs(height) - 1 - y if height > 0 else y
    at = offset + row * stride + x * bpp // 8
    if bpp == 16:
        v = struct.unpack_from("<H", data, at)[0]
        if compression == 3:  # bit fields: 565
            return ((v >> 11) & 31) * 255 // 31, ((v >> 5) & 63) * 255 // 63, (v & 31) * 255 // 31
        return ((v >> 10) & 31) * 255 // 31, ((v >> 5) & 31) * 255 // 31, (v & 31) * 255 // 31
    return data[at + 2], data[at + 1], data[at]

samples = [rgb(x, y) for y in range(8, 480, 16) for x in range(8, 640, 16)]
white = sum(1 for p in samples if min(p) >= 240)
black = sum(1 for p in samples if max(p) <= 16)
print(f"e2e_window: screenshot0.bmp: {len(samples)} samples, {white} white, {black} black")
if white > len(samples) // 2:
    sys.exit("still the white splash")
if black < len(samples) // 2:
    sys.exit("not the mostly black screen after the splash")
EOF

level="$work/data/Levels/kt.bmw"
[ -f "$level" ] || fail "the editor saved no Levels/kt.bmw: keys tapped between frames were lost"
[ "$(wc -c <"$level")" -eq 336 ] || fail "Levels/kt.bmw is not a 336-byte level"

echo "e2e_window: passed"
