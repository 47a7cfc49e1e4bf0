#!/usr/bin/env bash
# The screenshot tour: starts each title under its own Xvfb as a brand-new
# player, walks through every screen a person can reach by mouse and keys, and
# saves one picture per screen. Run by a developer after a build (not by CI);
# look at every picture.
#
#   scripts/screenshot-tour.sh [OUT] [WIDTHxHEIGHT]
#
# OUT defaults to build/tour, the screen to 1280x1024 (try 1024x768 too).
# Needs Xvfb, xdotool and ImageMagick's import. Environment: BUILD_DIR
# (default build), TOUR_DISPLAY (default :97), TOUR_PAUSE (seconds a screen
# is given to settle, default 1.5).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=${1:-$build/tour}
size=${2:-1280x1024}
display=${TOUR_DISPLAY:-:97}
pause=${TOUR_PAUSE:-1.5}
game=$build/bin/game

for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshot-tour: $tool is missing" >&2; exit 1; }
done
[ -x "$game" ] || { echo "screenshot-tour: build the game first ($game)" >&2; exit 1; }
mkdir -p "$out"

scratch=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  cp "$build/bin/game.ini.tour-saved" "$build/bin/game.ini" 2>/dev/null || true
  rm -f "$build/bin/game.ini.tour-saved"
  rm -rf "$scratch"
}
trap cleanup EXIT
cp "$build/bin/game.ini" "$build/bin/game.ini.tour-saved" 2>/dev/null || true

Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
export DISPLAY=$display

settle() { sleep "$pause"; }
shot() {
  settle
  import -window root "$out/$1.png"
  echo "  $1.png"
}

# The game draws its 1024 x 768 screen scaled into the window, kept 4:3.
ox=0 oy=0 scale=1
measure() {
  local wid geometry w h
  wid=$(xdotool search --sync --onlyvisible --pid "$game_pid" 2>/dev/null | head -1)
  geometry=$(xdotool getwindowgeometry --shell "$wid")
  w=$(echo "$geometry" | sed -n 's/^WIDTH=//p')
  h=$(echo "$geometry" | sed -n 's/^HEIGHT=//p')
  read -r scale ox oy < <(awk -v w="$w" -v h="$h" 'BEGIN {
    s = w / 1024; if (h / 768 < s) s = h / 768
    printf "%f %d %d\n", s, (w - 1024 * s) / 2, (h - 768 * s) / 2 }')
  local x y
  x=$(echo "$geometry" | sed -n 's/^X=//p')
  y=$(echo "$geometry" | sed -n 's/^Y=//p')
  ox=$((ox + x))
  oy=$((oy + y))
}
# A click at a point of the game's 1024 x 768 screen.
click() {
  local x y
  x=$(awk -v v="$1" -v s="$scale" -v o="$ox" 'BEGIN { printf "%d", o + v * s }')
  y=$(awk -v v="$2" -v s="$scale" -v o="$oy" 'BEGIN { printf "%d", o + v * s }')
  xdotool mousemove "$x" "$y" click 1
  settle
}
key() { xdotool key "$@"; settle; }

start() {  # title line, then start-up pairs
  printf '%s' "$1" > "$build/bin/game.ini"
  shift
  (cd "$build/bin" && XDG_DATA_HOME="$scratch/share" exec ./game "$@" >>"$out/game.log" 2>&1) &
  game_pid=$!
  sleep 2
  measure
}
stop() {
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=
}

# Title 0 takes no Escape on its menus: every screen is left by its own button.
tour() {  # prefix, title line, column x, name, Players' Back x, Credits' Back y
  local p=$1 title=$2 cx=$3 name=$4 backx=$5 credity=$6
  echo "$title:"
  rm -rf "$scratch/share"
  start "$title"
  sleep 0.5; shot "${p}01-intro"
  for _ in 1 2 3 4 5 6; do xdotool key space; sleep 1; done
  shot "${p}02-create-profile"
  xdotool type --delay 80 "$name"; key Return
  shot "${p}03-difficulty"
  click 400 460
  shot "${p}04-main-menu"
  click "$cx" 470; shot "${p}05-options"; click 632 540
  click "$cx" 400; shot "${p}06-players"; click "$backx" 470
  click "$cx" 540; shot "${p}07-credits"; click 512 "$credity"
  click "$cx" 330; shot "${p}08-level-selection-endless"; click 250 660
  click "$cx" 260; shot "${p}09-level-selection"
}

tour t0- "Morvane Tovin" 512 Ann 890 600
click 774 660; shot t0-10-play-without-levels
stop

tour t1- "Quister Lodes" 250 Bo 150 690
click 774 660; sleep 1; shot t1-10-cutscene
click 930 720; key Escape; sleep 2; shot t1-11-briefing
click 512 553; key Escape; shot t1-12-in-game-menu
click 512 485; shot t1-13-options-in-game
click 632 540; click 512 425; shot t1-14-main-menu-again
click 250 610; shot t1-15-exit-question
stop

echo "Quister Lodes, the boarding house:"
start "Quister Lodes" screen=ID_BOARDING_HOUSE_GAME
sleep 3; shot t1-16-boarding-house
stop
echo "Pictures in $out"
