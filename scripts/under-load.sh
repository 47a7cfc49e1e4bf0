#!/usr/bin/env bash
# Runs tests on a loaded machine: busy loops beside them (three a core unless
# LOOPS says otherwise), killed again however the run ends.
#
#   scripts/under-load.sh [-n ROUNDS] [-b BUILD] [REGEX]   ROUNDS rounds of the ctest
#                                                         entries REGEX matches
#   scripts/under-load.sh -c 'COMMAND'                     one command (e.g.
#                                                         'scripts/setup.sh test')
#
# Each round prints its result, its wall time and the load average; the end a
# count of the rounds passed. Exit 0 only when every round passed.
# Environment: LOOPS (default: three times the number of cores).
set -uo pipefail

rounds=3
build=build
command=
while getopts "n:b:c:" option; do
  case "$option" in
    n) rounds=$OPTARG ;;
    b) build=$OPTARG ;;
    c) command=$OPTARG ;;
    *) sed -n '2,12p' "$0" >&2; exit 64 ;;
  esac
done
shift $((OPTIND - 1))
regex=${1:-}
if [ -z "$command" ] && [ -z "$regex" ]; then
  sed -n '2,12p' "$0" >&2
  exit 64
fi
cd "$(dirname "$0")/.."

loops=${LOOPS:-$(( 3 * $(nproc) ))}
pids=()
stop_loops() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  pids=()
}
trap stop_loops EXIT
trap 'stop_loops; exit 130' INT TERM HUP
for _ in $(seq "$loops"); do
  ( while :; do :; done ) &
  pids+=($!)
done
echo "under-load: $loops busy loops on $(nproc) cores"
sleep 5  # the load average rises

load() { cut -d' ' -f1-3 /proc/loadavg; }
passed=0
if [ -n "$command" ]; then
  rounds=1
  start=$(date +%s)
  if bash -c "$command"; then passed=1; result=passed; else result=FAILED; fi
  echo "under-load: '$command' $result in $(( $(date +%s) - start )) s, load average $(load)"
else
  export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
  export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
  for round in $(seq "$rounds"); do
    start=$(date +%s)
    if ctest --test-dir "$build" -R "$regex" --output-on-failure -j "$(nproc)"; then
      passed=$((passed + 1)); result=passed
    else
      result=FAILED
    fi
    echo "under-load: round $round $result in $(( $(date +%s) - start )) s, load average $(load)"
  done
fi
echo "under-load: $passed of $rounds passed"
[ "$passed" -eq "$rounds" ]
