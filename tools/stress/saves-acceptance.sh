#!/usr/bin/env bash
# The saves' acceptance, run by hand (it takes a while and most of a machine's cores; CI
# runs the same tests with small counts):
#   1. KILLS SIGKILLs of a process in the middle of saves: after each, the settings file is
#      the last save confirmed or the one after it, whole (no torn, empty or mixed file, no
#      lost reward or purchase); then KILLS SIGKILLs while level after level is completed
#      through the game scene: only whole completions on disk (a score with its stars,
#      the level moved on, the token earned);
#   2. ROUNDS rounds of two processes hammering saves into one folder at once: every file a
#      reader sees parses and is one writer's complete record;
#   3. ROUNDS rounds of two copies of the game started on one data folder at once: never
#      two running, the other says so and ends with status 1;
#   4. every fuzz target that reads saves, scripts, fonts and pictures for FUZZ_SECONDS on
#      FUZZ_JOBS cores each (needs the clang build in build/fuzz, see fuzz/README.md).
# Usage: tools/stress/saves-acceptance.sh [KILLS] [ROUNDS] [FUZZ_SECONDS] [FUZZ_JOBS]
set -uo pipefail
cd "$(dirname "$0")/../.."
kills=${1:-10000}
rounds=${2:-1000}
fuzz_seconds=${3:-600}
fuzz_jobs=${4:-4}
build=${BUILD:-build/release}
failed=0
report() { printf '%-44s %s\n' "$1" "$2"; }

ROLLVEX_STRESS_ROUNDS=$kills "$build/tests/progress/test_progress" \
    --gtest_filter='KilledSave.*' >/tmp/rv-acceptance-kill.log 2>&1 \
    && report "$kills SIGKILLs during saves" ok \
    || { report "$kills SIGKILLs during saves" "FAILED (/tmp/rv-acceptance-kill.log)"; failed=1; }

ROLLVEX_STRESS_ROUNDS=$kills "$build/tests/game/test_game" \
    --gtest_filter='KilledCompletion.*' >/tmp/rv-acceptance-completion.log 2>&1 \
    && report "$kills SIGKILLs during level completions" ok \
    || { report "$kills SIGKILLs during level completions" "FAILED (/tmp/rv-acceptance-completion.log)"; failed=1; }

ROLLVEX_STRESS_ROUNDS=$rounds "$build/tests/progress/test_progress" \
    --gtest_filter='ConcurrentSaves.*' >/tmp/rv-acceptance-race.log 2>&1 \
    && report "$rounds rounds of two writers at once" ok \
    || { report "$rounds rounds of two writers at once" "FAILED (/tmp/rv-acceptance-race.log)"; failed=1; }

data=$(mktemp -d)
refused=0 both=0 bad=0
for ((i = 0; i < rounds; ++i)); do
    ROLLVEX_DATA_DIR=$data "$build/rollvex3" --headless --frames 20 >/dev/null 2>"$data.e1" &
    a=$!
    ROLLVEX_DATA_DIR=$data "$build/rollvex3" --headless --frames 20 >/dev/null 2>"$data.e2" &
    b=$!
    wait $a; sa=$?
    wait $b; sb=$?
    for s in "$sa:$data.e1" "$sb:$data.e2"; do
        code=${s%%:*} err=${s#*:}
        if [ "$code" = 1 ]; then
            grep -q "already running with the data folder" "$err" && refused=$((refused + 1)) \
                || bad=$((bad + 1))
        elif [ "$code" != 0 ]; then
            bad=$((bad + 1))
        fi
    done
    [ "$sa" = 1 ] && [ "$sb" = 1 ] && both=$((both + 1))
done
rm -rf "$data" "$data.e1" "$data.e2"
if [ $bad = 0 ] && [ $both = 0 ]; then
    report "$rounds rounds of two game copies at once" "ok ($refused refused as already running)"
else
    report "$rounds rounds of two game copies at once" "FAILED ($bad bad ends, $both both refused)"
    failed=1
fi

if [ "$fuzz_seconds" -gt 0 ]; then
    for t in settings legacy gameservice bmfont inputscript png; do
        f=$(ls build/fuzz/fuzz/*/fuzz_$t 2>/dev/null | head -n 1)
        if [ -z "$f" ]; then
            report "fuzz_$t" "MISSING (build build/fuzz first)"
            failed=1
            continue
        fi
        seeds=$(dirname "$f" | sed 's|build/fuzz/fuzz/|tests/|')/data
        corpus=$(mktemp -d)
        log=/tmp/rv-acceptance-fuzz-$t.log
        nice "$f" -fork="$fuzz_jobs" -max_total_time="$fuzz_seconds" -timeout=10 \
            -rss_limit_mb=2048 -artifact_prefix=/tmp/rv-acceptance-fuzz-$t- "$corpus" \
            $([ -d "$seeds" ] && echo "$seeds") >"$log" 2>&1
        code=$?
        runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$')
        [ -z "$runs" ] && runs=$(grep -o '^#[0-9]*' "$log" | tail -n 1 | tr -d '#')
        rm -rf "$corpus"
        if [ $code = 0 ]; then
            report "fuzz_$t ${fuzz_seconds}s x $fuzz_jobs" "ok (${runs:-?} inputs)"
        else
            report "fuzz_$t ${fuzz_seconds}s x $fuzz_jobs" "FINDING ($log)"
            failed=1
        fi
    done
fi
exit $failed
