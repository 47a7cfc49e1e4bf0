#!/bin/sh
# Plays the last-stage check (EveryLevel/LastStage*) of every level on several
# seeds at once and prints each level's scores, won days and mean: compare a
# change to the scripted player or to the stage tables over all of them (one
# seed swings a score by about 200 points).
#   tests/game/app/play_last_stages.sh [build dir] [stage] [seeds...]
# Defaults: build, stage 9, seeds 49 1 2 3 4 5 6 7; JOBS (default 4) runs at once,
# LEVELS (default 0 1 2 3 4) the levels played. Each score reads
# s<seed>:score/goal(guests served, guests lost); "?" is a day that never reached its summary.
build=${1:-build}
stage=${2:-9}
[ $# -gt 2 ] && shift 2 || set -- 49 1 2 3 4 5 6 7
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for seed in "$@"; do
    for level in ${LEVELS:-0 1 2 3 4}; do echo "$seed $level"; done
done | xargs -P "${JOBS:-4}" -L 1 sh -c '
    SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null HOTEL_PLAYER_SEED=$0 HOTEL_PLAYER_STAGE='"$stage"' \
        "'"$build"'/bin/game_app_tests" --gtest_also_run_disabled_tests \
        --gtest_filter="EveryLevel/LastStage*.*TheScriptedPlayerWinsIt/Level$1" >"'"$out"'/$0-$1.log" 2>&1'
for f in "$out"/*.log; do
    grep -q "^stage result:" "$f" ||
        echo "stage result: level $(basename "$f" .log | cut -d- -f2) stage $stage seed 0 none ? of ? served ? lost ?"
done >"$out/none.txt"
cat "$out"/*.log "$out/none.txt" | grep "^stage result:" | awk -v stage="$stage" '
    { level = $4; score[level] = score[level] " s" $8 ":" $10 "/" $12 "(" $14 "," $16 ")"; sum[level] += $10; n[level]++
      if ($9 == "won") won[level]++ }
    END { for (l = 0; l <= 4; l++) if (n[l])
              printf "level %d stage %s: won %d of %d, mean %.0f:%s\n", l, stage, won[l], n[l], sum[l] / n[l], score[l] }'
