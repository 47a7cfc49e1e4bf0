#!/usr/bin/env bash
# The Windows build (scripts/setup.sh windows): installs the cross compilers and
# Wine, cross-builds libpng and libjpeg-turbo from Debian's source packages and
# GoogleTest from the googletest package, builds the renderer stack with
# cmake/mingw-w64.cmake and runs its tests under Wine on a private X server.
# Everything lands in WIN_BUILD_DIR (default build-win); nothing is written into
# the source tree.
#
# Environment: WIN_BUILD_DIR, JOBS (default: number of cores), CMAKE_ARGS (more
# options for the project's own configure),
# KELM_WIN_TEST_TIMEOUT (seconds per test executable, default 300).
set -euo pipefail

cd "$(dirname "$0")/.."
root=$(pwd)
build=$(realpath -m "${WIN_BUILD_DIR:-build-win}")
jobs=${JOBS:-$(nproc)}
timeout=${KELM_WIN_TEST_TIMEOUT:-300}
start=$(date +%s)

packages=(
  cmake make dpkg-dev libboost-dev googletest
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  echo "windows: installing ${missing[*]}"
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Source packages need a deb-src entry; made from the machine's own deb entries.
if ! grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "windows: adding deb-src entries for apt-get source"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      > /etc/apt/sources.list.d/kelm-deb-src.sources
  else
    . /etc/os-release
    echo "deb-src http://deb.debian.org/debian ${VERSION_CODENAME} main" > /etc/apt/sources.list.d/kelm-deb-src.list
  fi
  apt-get update -qq
fi

toolchain=$root/cmake/mingw-w64.cmake
third=$build/third_party
prefix=$third/prefix
mkdir -p "$third" "$prefix"

# One Debian source package, unpacked once into third_party/<name>-src.
fetch_source() {
  local package=$1 dir=$2
  if [ ! -d "$third/$dir" ]; then
    local fetch=$third/fetch-$package version got=
    # The newest version first; an older one when a mirror lacks it.
    for version in "" $(apt-cache showsrc "$package" | sed -n 's/^Version: //p'); do
      rm -rf "$fetch" && mkdir -p "$fetch"
      if (cd "$fetch" && apt-get source -qq --download-only "$package${version:+=$version}" >/dev/null 2>&1 &&
          dpkg-source -x --no-check ./*.dsc src >/dev/null); then
        got=1
        break
      fi
    done
    [ -n "$got" ] || { echo "windows: apt-get source $package failed" >&2; exit 1; }
    mv "$fetch/src" "$third/$dir"
    rm -rf "$fetch"
  fi
}

# A CMake project cross-built and installed into the prefix, once.
build_cmake() {
  local name=$1 source=$2
  shift 2
  [ -f "$third/$name.done" ] && return 0
  echo "windows: building $name"
  cmake -S "$source" -B "$third/$name-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >/dev/null
  cmake --build "$third/$name-build" -j "$jobs" >/dev/null
  cmake --install "$third/$name-build" >/dev/null
  touch "$third/$name.done"
}

build_libpng() {
  fetch_source libpng1.6 libpng-src
  build_cmake libpng "$third/libpng-src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
}
# Only the static library: its install would also want the command-line tools.
build_libjpeg() {
  fetch_source libjpeg-turbo libjpeg-src
  [ -f "$third/libjpeg.done" ] && return 0
  echo "windows: building libjpeg"
  cmake -S "$third/libjpeg-src" -B "$third/libjpeg-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DWITH_JAVA=OFF >/dev/null
  cmake --build "$third/libjpeg-build" -j "$jobs" --target jpeg-static >/dev/null
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$third/libjpeg-build/libjpeg.a" "$prefix/lib/"
  cp "$third/libjpeg-build/jconfig.h" "$third/libjpeg-src/jpeglib.h" "$third/libjpeg-src/jerror.h" \
    "$third/libjpeg-src/jmorecfg.h" "$prefix/include/"
  touch "$third/libjpeg.done"
}
build_googletest() {
  build_cmake googletest /usr/src/googletest -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
}

# The three side by side: each configure is a long run of single-threaded
# compiler checks, which the others' compiles fill in. Each one's output goes to
# its log, shown when it fails.
part_pids=()
parts=(libpng libjpeg googletest)
for part in "${parts[@]}"; do
  ( "build_$part" ) >"$third/$part.log" 2>&1 &
  part_pids+=($!)
done
part_failed=
for i in "${!parts[@]}"; do
  if ! wait "${part_pids[$i]}"; then
    echo "windows: ${parts[$i]} failed:" >&2
    cat "$third/${parts[$i]}.log" >&2
    part_failed=1
  fi
done
[ -z "$part_failed" ] || exit 1
echo "windows: libraries ready after $(( $(date +%s) - start )) s"
# Boost's header-only parts, without the rest of the host's /usr/include.
mkdir -p "$prefix/boost-include"
ln -sfn /usr/include/boost "$prefix/boost-include/boost"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKELM_WIN_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELM_BUILD_BENCH=OFF ${CMAKE_ARGS:-}
fi
cmake --build "$build" -j "$jobs"
echo "windows: built in $(( $(date +%s) - start )) s"

# Wine on a private prefix and X server; stopped by pid at the end.
export WINEPREFIX=$build/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
display=:$(( 90 + RANDOM % 400 ))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
# One server for the whole run (each test case is a Wine start of its own), away from
# every pipe; cleanup stops it.
wineserver -p </dev/null >/dev/null 2>&1 || true
wineboot -i </dev/null >/dev/null 2>&1 || true

ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout "$timeout"
echo "windows: done in $(( $(date +%s) - start )) s"
