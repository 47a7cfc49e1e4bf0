#!/usr/bin/env bash
# The screenshot tour: starts each title under its own Xvfb as a brand-new
# player, walks through every screen a person can reach by mouse and keys, and
# saves one picture per screen. Run by a developer after a build (not by CI);
# look at every picture.
#
#   scripts/screenshot-tour.sh [OUT] [WIDTHxHEIGHT]
#
# OUT defaults to build/tour, the screen to 1280x1024. Each title is walked
# twice: full screen (pictures in OUT/full) and in a 1024 x 768 window, as
# Alt+Enter leaves full screen (OUT/window); TOUR_MODES="full" or "window"
# walks one of them. Title 1's walk goes on into the hotel, waits out its
# first stage (some minutes, until its summary shows), and takes the summary's Continue into
# the garden: its player is given the garden's three stars in the profile
# file between two runs, as three won stages would. Needs Xvfb, xdotool and
# ImageMagick's import. Environment: BUILD_DIR (default build), TOUR_DISPLAY
# (default :97), TOUR_PAUSE (seconds a screen is given to settle, default 1.5).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
top=${1:-$build/tour}
size=${2:-1280x1024}
modes=${TOUR_MODES:-full window}
display=${TOUR_DISPLAY:-:97}
pause=${TOUR_PAUSE:-1.5}
game=$build/bin/game

for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshot-tour: $tool is missing" >&2; exit 1; }
done
[ -x "$game" ] || { echo "screenshot-tour: build the game first ($game)" >&2; exit 1; }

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
unset SDL_VIDEODRIVER  # the tests' offscreen driver would draw nothing on the X screen
screen_w=${size%x*}

settle() { sleep "$pause"; }
out=
shot() {
  settle
  import -window root "$out/$1.png"
  echo "  $1.png"
}

# The game draws its 1024 x 768 screen scaled into the window, kept 4:3.
ox=0 oy=0 scale=1 window_w=0
measure() {
  local wid geometry w h x y
  wid=$(xdotool search --sync --onlyvisible --pid "$game_pid" 2>/dev/null | head -1)
  geometry=$(xdotool getwindowgeometry --shell "$wid")
  w=$(echo "$geometry" | sed -n 's/^WIDTH=//p')
  h=$(echo "$geometry" | sed -n 's/^HEIGHT=//p')
  x=$(echo "$geometry" | sed -n 's/^X=//p')
  y=$(echo "$geometry" | sed -n 's/^Y=//p')
  window_w=$w
  read -r scale ox oy < <(awk -v w="$w" -v h="$h" 'BEGIN {
    s = w / 1024; if (h / 768 < s) s = h / 768
    printf "%f %d %d\n", s, (w - 1024 * s) / 2, (h - 768 * s) / 2 }')
  ox=$((ox + x))
  oy=$((oy + y))
}
# A point of the game's 1024 x 768 screen on the X screen.
at() {
  awk -v x="$1" -v y="$2" -v s="$scale" -v ox="$ox" -v oy="$oy" \
    'BEGIN { printf "%d %d\n", ox + x * s, oy + y * s }'
}
click() {
  xdotool mousemove $(at "$1" "$2") click 1
  settle
}
# The mouse rests on a point, for the hover a hint waits for.
hover() {
  xdotool mousemove $(at "$1" "$2")
  settle
}
key() { xdotool key "$@"; settle; }
# Waits up to that many seconds for the colour (r g b, each within 12) at a
# point of the game's screen: how the walk knows a panel has come up.
wait_for_colour() {  # x y r g b seconds
  local end=$((SECONDS + $6)) pixel
  while [ "$SECONDS" -lt "$end" ]; do
    pixel=$(import -window root -crop "1x1+$(at "$1" "$2" | tr ' ' '+')" txt:- 2>/dev/null | tail -1)
    if echo "$pixel" | awk -v r="$3" -v g="$4" -v b="$5" '{
        if (match($0, /srgb\([0-9]+,[0-9]+,[0-9]+/)) {
          split(substr($0, RSTART + 5, RLENGTH - 5), c, ",")
          d = (c[1] - r) ^ 2 + (c[2] - g) ^ 2 + (c[3] - b) ^ 2
          exit d <= 3 * 144 ? 0 : 1 }
        exit 1 }'; then
      return 0
    fi
    sleep 5
  done
  echo "screenshot-tour: waited $6 s for a panel at $1,$2" >&2
  return 1
}

# The window as the walk wants it: Alt+Enter, as a player would press it,
# when the game starts in the other mode (the choice is kept in its settings).
mode=full
take_mode() {
  local full=0
  [ "$window_w" -ge "$screen_w" ] && full=1
  if { [ "$mode" = window ] && [ "$full" = 1 ]; } || { [ "$mode" = full ] && [ "$full" = 0 ]; }; then
    xdotool key alt+Return
    sleep 2
    measure
  fi
}

start() {  # title line, then start-up pairs
  printf '%s' "$1" > "$build/bin/game.ini"
  shift
  (cd "$build/bin" && XDG_DATA_HOME="$scratch/share" exec ./game "$@" >>"$out/game.log" 2>&1) &
  game_pid=$!
  sleep 2
  measure
  take_mode
}
stop() {
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=
}

skip_intro() { for _ in 1 2 3 4 5 6; do xdotool key space; sleep 1; done; }

# Title 0 takes no Escape on its menus: every screen is left by its own button.
tour() {  # prefix, title line, column x, name, Players' Back x, Credits' Back y
  local p=$1 title=$2 cx=$3 name=$4 backx=$5 credity=$6
  echo "$title ($mode):"
  rm -rf "$scratch/share"
  start "$title"
  sleep 0.5; shot "${p}01-intro"
  skip_intro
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

# The player's saved garden stars, as three won stages would leave them.
give_stars() {
  local profile
  profile=$(find "$scratch/share" -name 'Profile_01.xml' | head -1)
  [ -n "$profile" ] || { echo "screenshot-tour: no profile to give stars to" >&2; return 1; }
  perl -0pi -e 's{(<first>[^<]*\.SpecialPointCount</first>\s*<second>)\d+(</second>)}{${1}3${2}}' "$profile"
}

for mode in $modes; do
  out=$top/$mode
  mkdir -p "$out"

  tour t0- "Morvane Tovin" 512 Ann 890 600
  click 774 660; shot t0-10-play-without-levels
  stop

  tour t1- "Quister Lodes" 250 Bo 150 690
  click 774 660; sleep 1; shot t1-10-cutscene
  click 930 720; key Escape; sleep 2; shot t1-11-briefing
  click 512 553; sleep 3; shot t1-11a-tutorial-question
  click 624 460; shot t1-12-hotel  # No to the tutorial
  key Escape; shot t1-13-in-game-menu
  click 512 485; shot t1-14-options-in-game
  click 632 540; click 512 425; shot t1-15-main-menu-again
  click 250 610; shot t1-16-exit-question
  stop

  # The same player again, now holding the garden's stars: through the grid
  # into the hotel, the stage waited out, and the summary's Continue.
  echo "Quister Lodes, on to the garden ($mode):"
  give_stars
  start "Quister Lodes"
  skip_intro
  shot t1-17-main-menu-returning
  click 250 260; shot t1-18-level-selection-garden-open
  click 774 660; sleep 1; key Escape; sleep 2
  click 512 553
  # The tutorial question again only where the first walk's answer was not
  # kept; left up, it would hold the stage.
  if wait_for_colour 512 330 110 64 138 6 2>/dev/null; then click 624 460; fi
  echo "  (the stage runs out and its last guests leave: some minutes)"
  sleep 150
  wait_for_colour 220 300 110 64 138 400 || true  # the summary's panel
  sleep 2
  shot t1-19-summary
  # The garden asks no tutorial question: every tutorial shares the answer
  # the first walk gave in the hotel.
  click 752 584; sleep 3; shot t1-20-garden-first-visit
  # The bench's icon in the item panel, then its first kind in the buy panel
  # that opens at the bench's place.
  click 410 692; shot t1-22-garden-buy-panel
  hover 370 602; shot t1-23-garden-buy-hint
  click 370 602; sleep 2; shot t1-24-garden-bought
  click 900 720; sleep 1; shot t1-25-after-the-garden
  stop
done
echo "Pictures in $top"
