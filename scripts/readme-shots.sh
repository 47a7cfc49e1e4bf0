#!/usr/bin/env bash
# The README's "How to play" pictures: title 1 started under a virtual X server
# (Xvfb) at a few places of the campaign, each screen taken, scaled to half
# size and written as docs/images/play-*.png. Needs a built build/bin/game,
# Xvfb, xdotool and ImageMagick (apt-get install xvfb xdotool imagemagick).
#
#   scripts/readme-shots.sh [display number, default 149]
set -euo pipefail
cd "$(dirname "$0")/.."

display=":${1:-149}"
out=docs/images
work=$(mktemp -d)
mkdir -p "$out"

Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
sleep 2

# A run of its own: a fresh player folder, title 1, the start-up pairs given;
# the window is the whole screen.
start() {
  mkdir -p "$work/share"
  printf 'Quister Lodes' > build/bin/game.ini
  DISPLAY=$display XDG_DATA_HOME="$work/share" ALSOFT_DRIVERS=null build/bin/game "$@" >/dev/null 2>&1 &
  game=$!
  sleep 8
}
stop() {
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
  game=""
  rm -rf "$work/share"
}
click() { DISPLAY=$display xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }
shot() {
  DISPLAY=$display import -window root "$work/full.png"
  convert "$work/full.png" -resize 50% -colors 128 "PNG8:$out/$1.png"
}

# 1. The first day's briefing.
start screen=ID_HOTEL_GAME level=0 stage=0
shot play-1-briefing
# 2. A few seconds later: guests wait at the desk of the third level's hotel.
stop
start screen=ID_HOTEL_GAME level=2 stage=0
click 512 559 20
shot play-2-garden-wing
# 3. The last level's four floors, guests in their rooms.
stop
start screen=ID_HOTEL_GAME level=4 stage=4 place=auto
click 512 559 30
shot play-3-grand-house
stop
echo "readme-shots: wrote $out/play-*.png"
