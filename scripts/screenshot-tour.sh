#!/usr/bin/env bash
# The screenshot tour: starts each title under its own Xvfb as a brand-new
# player, walks through every screen a person can reach by mouse and keys, and
# saves one picture per screen. Run by a developer after a build (not by CI);
# look at every picture.
#
#   scripts/screenshot-tour.sh [OUT] [WIDTHxHEIGHT]
#
# OUT defaults to build/tour, the screen to 1280x1024. Each title is walked
# twice: full screen (pictures in OUT/full) and in a 1024 x 768 window
# (OUT/window), as a player who once left full screen with Alt+Enter gets it
# from the first screen on; TOUR_MODES="full" or "window" walks one of them.
# Title 1's walk goes on into the hotel, waits out its first stage (some
# minutes, until its summary shows), and takes the summary's Continue into the
# garden: its player is given the garden's three stars in the profile file
# between two runs, as three won stages would.
#
# Every click goes to the centre of a button's clip as the title's layout files
# place it, so a moved button moves its click. Every picture waits until its
# screen shows: the buttons that screen draws, at their places and in their
# colours (or whatever else marks it); a screen that does not come ends the
# tour with an error naming the picture, which is kept to be looked at.
#
# Needs Xvfb, xdotool, ImageMagick and xmllint. Environment: BUILD_DIR
# (default build), TOUR_DISPLAY (default :97), TOUR_PAUSE (seconds a screen is
# given to settle before it is taken, default 1.5), TOUR_WAIT (seconds a screen
# may take to come, default 60).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
top=${1:-$build/tour}
size=${2:-1280x1024}
modes=${TOUR_MODES:-full window}
display=${TOUR_DISPLAY:-:97}
pause=${TOUR_PAUSE:-1.5}
patience=${TOUR_WAIT:-60}
game=$build/bin/game

# Ends the tour from anywhere, a command substitution's subshell too.
fail() { echo "screenshot-tour: $*" >&2; kill -s TERM $$; exit 1; }
trap 'exit 1' TERM

for tool in Xvfb xdotool import convert compare xmllint; do
  command -v "$tool" >/dev/null || { echo "screenshot-tour: $tool is missing" >&2; exit 1; }
done
[ -x "$game" ] || { echo "screenshot-tour: build the game first ($game)" >&2; exit 1; }

scratch=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; fi || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  cp "$build/bin/game.ini.tour-saved" "$build/bin/game.ini" 2>/dev/null || true
  rm -f "$build/bin/game.ini.tour-saved"
  rm -rf "$scratch"
}
trap cleanup EXIT
cp "$build/bin/game.ini" "$build/bin/game.ini.tour-saved" 2>/dev/null || true

[ ! -e "/tmp/.X${display#:}-lock" ] || fail "display $display is taken: give TOUR_DISPLAY another"
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in 1 2 3 4 5 6 7 8 9 10; do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 1; done
kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start on $display"
export DISPLAY=$display
unset SDL_VIDEODRIVER  # the tests' offscreen driver would draw nothing on the X screen
screen_w=${size%x*}

# --- Places, from the title's layout files ---------------------------------

data=  # the title's data folder, set by tour()
# The centre of a clip on the 1024 x 768 screen: its own and its parents'
# offsets added up. The clip is named by its path in the layout file, the
# names joined by "/" (a name alone finds the first clip of that name).
clip_at() {  # layout (under properties/), clip path
  local file=$root/$data/properties/$1 xpath="" name
  [ -f "$file" ] || fail "no layout $file"
  IFS=/ read -ra names <<<"$2"
  for name in "${names[@]}"; do xpath+="//clip[@name='$name']"; done
  xpath="($xpath)[1]/ancestor-or-self::clip"
  [ "$(xmllint --xpath "count($xpath)" "$file")" != 0 ] || fail "no clip $2 in $1"
  printf '%.0f %.0f\n' "$(xmllint --xpath "sum($xpath/@transx)" "$file")" \
    "$(xmllint --xpath "sum($xpath/@transy)" "$file")"
}
# A struct's attribute in a layout file, or the default.
layout_value() {  # layout, struct name, attribute, default
  local v
  v=$(xmllint --xpath "string(//struct[@name='$2']/@$3)" "$root/$data/properties/$1")
  echo "${v:-$4}"
}

# --- The game's screen on the X screen --------------------------------------

# The game draws its 1024 x 768 screen scaled into the window, kept 4:3.
ox=0 oy=0 scale=1 window_w=0
measure() {
  local wid geometry w h x y
  wid=$(timeout "$patience" xdotool search --sync --onlyvisible --pid "$game_pid" 2>/dev/null | head -1) || true
  kill -0 "$xvfb_pid" 2>/dev/null || fail "$mode: the X server on $display has ended"
  [ -n "$wid" ] || fail "$mode: the game shows no window (its output is in $out/game.log)"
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
click_at() {
  xdotool mousemove $(at "$1" "$2") click 1
  sleep "$pause"
}
# A click on a layout's button: at its clip's centre.
press() { click_at $(clip_at "$1" "$2"); }
# The mouse rests on a point, for the hover a hint waits for.
hover_at() { xdotool mousemove $(at "$1" "$2"); }
key() { xdotool key "$@"; sleep "$pause"; }

# --- What a screen shows ----------------------------------------------------

# A probe is "X Y COLOURS": a point of the game's screen and the colours
# (hex, "|" between them) one of which it must show;
# "!" before it asks that the point shows none of them. "changed" asks that
# the screen differs from the previous picture; "many COLOUR N" that at least
# N pixels of the screen show the colour.
button_colours=
# A menu button drawn at its clip: a point 20 in from its left end and 8 below
# its middle (its lower, darker half), where its normal and hovered pictures
# are one plain colour each.
button() {  # layout, clip path, [struct, for its width]
  local x y w xy
  xy=$(clip_at "$1" "$2")
  read -r x y <<<"$xy"
  w=$(layout_value "$1" "${3:-}" width 220)
  echo "$((x - w / 2 + 20)) $((y + 8)) $button_colours"
}
no_button() { echo "!$(button "$@")"; }
# A point at an offset from a clip, showing a colour.
colour() {  # layout, clip path, dx, dy, colours
  local x y xy
  xy=$(clip_at "$1" "$2")
  read -r x y <<<"$xy"
  echo "$((x + $3)) $((y + $4)) $5"
}

# The colours of the probes' points on the X screen's picture, one a line.
pixels() {  # picture, probes
  local picture=$1 format="" p x y
  shift
  for p in "$@"; do
    [ "$p" = changed ] || [ "${p%% *}" = many ] && continue
    read -r x y _ <<<"${p#!}"
    read -r x y < <(at "$x" "$y")
    format+="%[hex:p{$x,$y}]\n"
  done
  [ -z "$format" ] || convert "$picture" -format "$format" info:
}
# "yes" when the colour is one of the colours, each channel within 8: close
# enough for a picture scaled to full screen, and far enough to tell title 1's
# buttons from the panel they stand on.
shows() {  # colour, colours
  local want d c a b far
  IFS='|' read -ra wants <<<"$2"
  for want in "${wants[@]}"; do
    far=0
    for c in 0 2 4; do
      a=$((16#${1:c:2})) b=$((16#${want:c:2}))
      d=$((a > b ? a - b : b - a))
      [ "$d" -le 8 ] || far=1
    done
    [ "$far" = 1 ] || { echo yes; return; }
  done
  echo no
}
# How many pixels of the picture show the colour (within a few steps a channel).
many() {  # picture, colour
  convert "$1" -alpha off -fuzz 3% -fill black +opaque "#$2" -fill white -opaque "#$2" \
    -format '%[fx:round(mean*w*h)]' info:
}
# Empty when the picture shows every probe, else what it lacks.
lacks() {  # picture, probes
  local picture=$1 colours=() p i=0 want
  shift
  mapfile -t colours < <(pixels "$picture" "$@")
  for p in "$@"; do
    if [ "${p%% *}" = many ]; then
      read -r _ want n <<<"$p"
      [ "$(many "$picture" "$want")" -ge "$n" ] || echo "$p (has $(many "$picture" "$want"))"
      continue
    fi
    if [ "$p" = changed ]; then
      # Pixels more than a few percent apart from the previous picture's.
      if [ -n "$previous" ] && compare -metric AE -fuzz 4% "$previous" "$picture" null: 2>&1 |
          awk '{ exit !($1 < 500) }'; then
        echo "the screen did not change"
      fi
      continue
    fi
    read -r _ _ want <<<"${p#!}"
    if [ "$(shows "${colours[$i]}" "$want")" != "$([ "${p:0:1}" = '!' ] && echo no || echo yes)" ]; then
      echo "${p} (is ${colours[$i]:0:6})"
    fi
    i=$((i + 1))
  done
}

lacks_now() {  # probes
  measure
  import -window root "$scratch/poll.png"
  lacks "$scratch/poll.png" "$@"
}

out=
previous=
# Waits for the screen the probes describe, lets it settle and saves it: the
# settled look when it still shows the screen, else the first one that did (a
# short screen, the intro's slide, may be gone by then). A screen that does
# not come within TOUR_WAIT seconds (or the given seconds) ends the tour naming
# the picture; the last look is saved under its name.
shot() {  # name, [-w seconds], probes
  local name=$1 wait=$patience missing end
  shift
  if [ "${1:-}" = -w ]; then wait=$2; shift 2; fi
  end=$((SECONDS + wait))
  while :; do
    measure
    import -window root "$scratch/now.png"
    missing=$(lacks "$scratch/now.png" "$@")
    [ -z "$missing" ] && break
    if [ "$SECONDS" -ge "$end" ]; then
      cp "$scratch/now.png" "$out/$name.png"
      fail "$mode/$name.png: its screen did not come in $wait s; it lacks: $(echo "$missing" | paste -sd ';')"
    fi
    sleep 0.5
  done
  sleep "$pause"
  import -window root "$scratch/settled.png"
  [ -n "$(lacks "$scratch/settled.png" "$@")" ] || mv "$scratch/settled.png" "$scratch/now.png"
  cp "$scratch/now.png" "$out/$name.png"
  previous=$out/$name.png
  echo "  $name.png"
}

# --- Starting and stopping --------------------------------------------------

mode=full
start() {  # title line, then start-up pairs
  printf '%s' "$1" > "$build/bin/game.ini"
  shift
  (cd "$build/bin" && XDG_DATA_HOME="$scratch/share" exec ./game "$@" >>"$out/game.log" 2>&1) &
  game_pid=$!
  measure
}
stop() {
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=
}
# A new player's folder. For the window mode, a first run leaves full screen
# by Alt+Enter, as a player would, and ends; the game keeps the choice in its
# settings, so the walk's own run is in a window from its first screen on.
new_player() {  # title line
  rm -rf "$scratch/share"
  [ "$mode" = window ] || return 0
  start "$1"
  local end=$((SECONDS + patience))
  # Pressed again now and then: a game still loading may not take it yet.
  while [ "$window_w" -ge "$screen_w" ]; do
    [ "$SECONDS" -lt "$end" ] || fail "$mode: the game did not leave full screen on Alt+Enter"
    xdotool key alt+Return
    sleep 3
    measure
  done
  stop
}

# Space cuts each slide of the intro short that can be.
skip_intro() { for _ in 1 2 3 4 5 6; do xdotool key space; sleep 1; done; }

# Title 0 takes no Escape on its menus: every screen is left by its own button.
tour() {  # prefix, title line, name
  local p=$1 title=$2 name=$3
  data=data
  [ "$title" = "Quister Lodes" ] && data=dataQX
  button_colours=$(for f in Button ButtonOver; do
    convert "$root/$data/images/menu/$f.png" -format '%[hex:p{20,34}]\n' info: | cut -c1-6
  done | paste -sd '|')
  local main=menu/MenuMain.xml settings=menu/MenuSettingsDialog.xml levels=menu/MenuSelectLevel.xml
  echo "$title ($mode):"
  new_player "$title"
  previous=
  start "$title"
  # The first slide shows: the middle of the screen, where it is drawn, no
  # longer the black it fades in from (the picture is the look a pause later,
  # the slide at its full light, where the machine keeps up).
  shot "${p}01-intro" "$(button menu/MenuIntro.xml SkipClip SkipButton)" "!512 450 000000"
  skip_intro
  # The name field, and its Cancel greyed out: a first player must be named.
  shot "${p}02-create-profile" "$(colour menu/MenuCreateProfileDialog.xml EditClip -100 0 'F5F2E6|FAF9F3')" \
    "$(colour menu/MenuCreateProfileDialog.xml CancelClip -90 8 828282)"
  xdotool type --delay 80 "$name"; key Return
  shot "${p}03-difficulty" "$(button menu/MenuChooseDifficultyDialog.xml NormalClip)" \
    "$(button menu/MenuChooseDifficultyDialog.xml ExpertClip)"
  press menu/MenuChooseDifficultyDialog.xml NormalClip
  shot "${p}04-main-menu" "$(button $main NewGame)" "$(button $main Quit)" \
    "$(no_button menu/MenuChooseDifficultyDialog.xml ExpertClip)"
  press $main Options
  shot "${p}05-options" "$(button $settings YesClip)" "$(button $settings NoClip)"
  press $settings NoClip
  press $main Profiles
  shot "${p}06-players" "$(button menu/MenuChooseProfile.xml CreateClip)" "$(button menu/MenuChooseProfile.xml BackClip)"
  press menu/MenuChooseProfile.xml BackClip
  press $main Credits
  shot "${p}07-credits" "$(button menu/MenuCredits.xml BackClip)" "$(no_button $main NewGame)"
  press menu/MenuCredits.xml BackClip
  press $main NewEndless
  shot "${p}08-level-selection-endless" "$(button $levels BackClip)" "$(button $levels PlayClip)"
  press $levels BackClip
  press $main NewGame
  shot "${p}09-level-selection" "$(button $levels BackClip)" "$(button $levels PlayClip)" changed
}

# Errands queued by mouse in the lodge where it draws their targets: the
# first guest taken from the desk to room 1 (its suitcases go on the rack),
# then the rack's pile, room 1, the shelves, the basket, the trash and room 2,
# fourteen in all, so that icons with numbers past ten show.
level=level/Level_00.xml pieces=level/Level_00_Pieces.xml
# The middle of a piece as the level's background paints it.
piece_at() {  # anchor
  local x y w h
  x=$(layout_value $pieces "${1}Drawn" x 0) y=$(layout_value $pieces "${1}Drawn" y 0)
  w=$(layout_value $pieces "${1}Drawn" width 0) h=$(layout_value $pieces "${1}Drawn" height 0)
  echo "$((x + w / 2)) $((y + h / 2))"
}
# The middle of a room's front (160 x 120, over the room's place).
room_at() {  # room clip
  local xy x y
  xy=$(clip_at $level "$1"); read -r x y <<<"$xy"
  echo "$x $((y - 60))"
}
drag() {  # from x y, to x y
  local xy
  # The game takes the press where the pointer was last seen: it rests first.
  xdotool mousemove $(at "$1" "$2"); sleep 0.3
  xdotool mousedown 1
  for f in 1 2 3 4 5 6; do
    xy=$(awk -v a="$1" -v b="$2" -v c="$3" -v d="$4" -v f="$f" 'BEGIN { printf "%d %d", a + (c - a) * f / 6, b + (d - b) * f / 6 }')
    xdotool mousemove $(at $xy); sleep 0.1
  done
  sleep 0.3
  xdotool mouseup 1
  sleep "$pause"
}
# The plate's colour (its lower half) and the pixels of it one icon shows.
plate= plate_pixels=
queue_errands() {
  plate=$(convert "$root/$data/images/hand/QueueBackground.png" -format '%[hex:p{8,20}]' info: | cut -c1-6)
  plate_pixels=$(awk -v s="$scale" 'BEGIN { printf "%d", 60 * s * s }')
  local crop end desk xy x y x2 y2
  # The rack, empty, as the day starts; a guest's suitcases change it.
  read -r x y <<<"$(at 420 640)"
  read -r x2 y2 <<<"$(at 540 690)"
  crop="$((x2 - x))x$((y2 - y))+$x+$y"
  import -window root -crop "$crop" "$scratch/rack0.png"
  end=$((SECONDS + patience))
  while :; do
    for desk in Reception00Desk01 Reception00Desk02 Reception00Desk03; do
      x=$(xmllint --xpath "string(//node[@name='$desk']/@transx)" "$root/$data/properties/$level")
      y=$(xmllint --xpath "string(//node[@name='$desk']/@transy)" "$root/$data/properties/$level")
      drag "$x" "$((y - 40))" $(room_at Room01)
    done
    import -window root -crop "$crop" "$scratch/rack1.png"
    # (compare fails when the pictures differ: its count alone decides.)
    { compare -metric AE -fuzz 4% "$scratch/rack0.png" "$scratch/rack1.png" null: 2>&1 || true; } |
      awk '{ exit !($1 > 200) }' && break
    [ "$SECONDS" -lt "$end" ] || fail "$mode: no guest's suitcases on the rack"
    sleep 1
  done
  sleep 1
  # The suitcases and their room first: the porter starts on them at once and
  # is still on his way when the picture is taken (a fetch that no room asks
  # for, at the head of the queue, is refused and clears it).
  local clicks=()
  for xy in "440 675" "440 675" "$(room_at Room01)" "$(piece_at DrinkDef)" "$(piece_at FoodDef)" \
            "$(piece_at DrinkDef)" "$(piece_at BookDef)" "$(piece_at LaundryDef)" "$(piece_at TrashDef)" \
            "$(piece_at FoodDef)" "$(piece_at DrinkDef)" "$(piece_at BookDef)" "$(room_at Room02)" \
            "$(room_at Room01)"; do
    clicks+=("$(at $xy)")
  done
  # The places worked out first: a loaded machine that took a while over each
  # click let the porter run the first errands off before the picture. Each
  # click a frame or two of its own, for the game to take it.
  for xy in "${clicks[@]}"; do
    xdotool mousemove $xy click 1
    sleep 0.25
  done
}

# The player's saved garden stars, as three won stages would leave them.
give_stars() {
  local profile
  profile=$(find "$scratch/share" -name 'Profile_01.xml' | head -1)
  [ -n "$profile" ] || fail "no profile to give stars to"
  perl -0pi -e 's{(<first>[^<]*\.SpecialPointCount</first>\s*<second>)\d+(</second>)}{${1}3${2}}' "$profile"
}

for mode in $modes; do
  out=$top/$mode
  mkdir -p "$out"

  tour t0- "Morvane Tovin" Ann
  # Title 0 has no days: Play leaves level selection as it is.
  press menu/MenuSelectLevel.xml PlayClip
  shot t0-10-play-without-levels "$(button menu/MenuSelectLevel.xml PlayClip)" \
    "$(button menu/MenuSelectLevel.xml BackClip)"
  stop

  tour t1- "Quister Lodes" Bo
  cutscene=cutscene/Cutscene_00_00.xml briefing=menu/MenuBriefing.xml
  ask=menu/MenuSkipTutorialDialog.xml ingame=menu/MenuInGame.xml hud=level/Level_00_Hud.xml
  main=menu/MenuMain.xml settings=menu/MenuSettingsDialog.xml
  # The HUD's pause button, normal or hovered, at the centre of its picture.
  hotel=$(colour $hud PauseClip 0 0 '784696|9C5BC3')
  press menu/MenuSelectLevel.xml PlayClip
  shot t1-10-cutscene "$(button $cutscene SkipButtonClip)" "$(button $cutscene NextButtonClip)"
  press $cutscene SkipButtonClip
  shot t1-11-briefing "$(button $briefing CloseClip)" "$(no_button $cutscene SkipButtonClip)"
  press $briefing CloseClip
  shot t1-11a-tutorial-question "$(button $ask YesClip)" "$(button $ask NoClip)"
  press $ask NoClip
  shot t1-12-hotel "$hotel" "$(no_button $ask NoClip)"
  queue_errands
  shot t1-12a-hotel-errands "$hotel" "many $plate $((8 * ${plate_pixels}))"
  key Escape
  shot t1-13-in-game-menu "$(button $ingame ResumeClip)" "$(button $ingame OptionsClip)"
  press $ingame OptionsClip
  shot t1-14-options-in-game "$(button $settings YesClip)" "$(button $settings NoClip)"
  press $settings NoClip
  # Leaving a day under way asks first.
  press $ingame MainMenuClip
  shot t1-14a-leave-question "$(button menu/MenuConfirmDialog.xml YesClip)" \
    "$(button menu/MenuConfirmDialog.xml NoClip)" "$(no_button $ingame ResumeClip)"
  press menu/MenuConfirmDialog.xml YesClip
  shot t1-15-main-menu-again "$(button $main NewGame)" "$(button $main Quit)" "$(no_button $ingame ResumeClip)"
  press $main Quit
  shot t1-16-exit-question "$(button menu/MenuExitDialog.xml YesClip)" "$(button menu/MenuExitDialog.xml NoClip)"
  stop

  # The same player again, now holding the garden's stars: through the grid
  # into the hotel, the stage waited out, and the summary's Continue.
  echo "Quister Lodes, on to the garden ($mode):"
  give_stars
  start "Quister Lodes"
  skip_intro
  shot t1-17-main-menu-returning "$(button $main NewGame)" "$(button $main Quit)"
  press $main NewGame
  # The stars suffice: the grid's note says the garden opens after this shift.
  shot t1-18-level-selection-garden-due "$(button menu/MenuSelectLevel.xml PlayClip)"
  press menu/MenuSelectLevel.xml PlayClip
  # The retry of a day plays no cutscene: only where one comes is it skipped.
  end=$((SECONDS + patience))
  until [ -z "$(lacks_now "$(button $briefing CloseClip)")" ]; do
    [ -n "$(lacks_now "$(button $cutscene SkipButtonClip)")" ] || press $cutscene SkipButtonClip
    [ "$SECONDS" -lt "$end" ] || fail "$mode: no briefing after the level selection's Play"
    sleep 1
  done
  press $briefing CloseClip
  # The tutorial question again only where the first walk's answer was not
  # kept; left up, it would hold the stage.
  sleep 3
  [ -n "$(lacks_now "$(button $ask NoClip)")" ] || press $ask NoClip
  echo "  (the stage runs out and its last guests leave: some minutes)"
  summary=menu/MenuSummary.xml
  # Won or lost, the summary draws a button at the middle of its row.
  shot t1-19-summary -w 900 "$(button $summary WinButtons/ContinueClip)" "$(no_button $ask NoClip)"
  # A day waited out is lost: its Continue is the one of the lost day's row.
  press $summary FailButtons/ContinueClip
  garden=level/BoardingHouse.xml
  shot t1-20-garden-first-visit "$(button $garden PlayClip)"
  # The bench's icon in the item panel (icons are as wide as the bar under
  # each kind in the buy panel), then its first kind in the buy panel that
  # opens at the bench's place.
  half=$(( $(xmllint --xpath "string((//clip[@name='BuyPanel']//FilledRect[@name='Enabled'])[1]/@width)" "$root/$data/properties/$garden") / 2 ))
  xy=$(clip_at $garden ItemPanel/Item00); read -r ix iy <<<"$xy"
  click_at $((ix + half)) $((iy + half))
  gx=$(layout_value $garden ItemBenchCfg X 0) gy=$(layout_value $garden ItemBenchCfg Y 0)
  xy=$(clip_at $garden BuyPanel/Item00); read -r bx by <<<"$xy"
  bx=$((bx + gx)) by=$((by + gy))
  # Each kind's bar (60 under its icon, 4 high), green or red; a pointed-at kind grows
  # over its own, so the hint's picture looks at the second kind's.
  bar() { local xy x y; xy=$(clip_at $garden "BuyPanel/$1"); read -r x y <<<"$xy"
    echo "$((x + gx + half)) $((y + gy + 62)) 60C040|C04040"; }
  shot t1-22-garden-buy-panel "$(bar Item00)" "$(bar Item01)"
  # The first kind pointed at: its hint hangs over it, the arrow's tip on the
  # kind's top edge; a point of the hint's ground a little left of the arrow.
  hover_at $((bx + half)) $((by + half))
  shot t1-23-garden-buy-hint "$(bar Item01)" "$((bx + half - 100)) $((by - 28)) FAF0D2" changed
  click_at $((bx + half)) $((by + half))
  # Bought: the buy panel gone, the item panel's star on the bench's icon.
  shot t1-24-garden-bought "!$(bar Item01)" "$(colour $garden ItemPanel/Item00/Check 0 0 FFCD28)" \
    "$(button $garden PlayClip)"
  press $garden PlayClip
  shot t1-25-after-the-garden "$(no_button $garden PlayClip)" changed
  stop
done
echo "Pictures in $top"
