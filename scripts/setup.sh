#!/usr/bin/env bash
# Installs what the project needs (only packages that are missing), builds it and
# then runs the game or the tests.
#
#   scripts/setup.sh run    build and start the game on its bundled demo data
#   scripts/setup.sh test   build and run every test
#   scripts/setup.sh packages  only install the packages that are missing
#   scripts/setup.sh windows  cross-build the renderer stack for 64-bit Windows
#                             and run its tests under Wine (scripts/windows.sh)
#
# Environment: BUILD_DIR (default: build), JOBS (default: number of cores);
# for windows WIN_BUILD_DIR (default: build-win).
set -euo pipefail

mode=${1:-}
case "$mode" in
  run|test|packages) ;;
  windows) exec "$(dirname "$0")/windows.sh" ;;
  *) echo "usage: $0 run|test|windows|packages" >&2; exit 64 ;;
esac

cd "$(dirname "$0")/.."
root=$(pwd)
build=${BUILD_DIR:-build}
jobs=${JOBS:-$(nproc)}

# Debian packages. Keep one list: the game and the tests need the same libraries.
packages=(
  g++ cmake make pkg-config
  libboost-dev libboost-serialization-dev
  liblua5.1-0-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev
  libogg-dev libvorbis-dev libmpg123-dev libopenal-dev
  libsdl2-dev libx11-dev libgl-dev libegl-mesa0 libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev libpugixml-dev
  # The tests that act as a person under an X server of their own: its server,
  # the mouse and a look at the screen (they would skip without them), the
  # core fonts SDL's message box writes in, and xlsfonts and xev (CI's watch
  # for windows on the tests' display, .ci/no-windows); xmllint, with which the
  # screenshot tour reads where the layouts place the buttons it clicks.
  xvfb xdotool imagemagick xfonts-base x11-utils libxml2-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
[ "$mode" = packages ] && exit 0

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-}
fi
cmake --build "$build" -j "$jobs"

if [ "$mode" = test ]; then
  # Headless: GL through SDL's offscreen driver, sound through OpenAL's null output.
  export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
  export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
  ctest --test-dir "$build" --output-on-failure -j "$jobs"
else
  if [ ! -x "$build/bin/game" ]; then
    echo "setup: $build/bin/game was not built; see the build output above" >&2
    exit 1
  fi
  # The game stops when it finds no display; here, on a machine without one,
  # it is run headless instead, drawing off screen.
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
    echo "setup: no display (DISPLAY is not set): the game runs headless, SDL_VIDEODRIVER=offscreen" >&2
    export SDL_VIDEODRIVER=offscreen
  fi
  exec "$build/bin/game" "${@:2}"
fi
