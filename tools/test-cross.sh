#!/usr/bin/env bash
# The cross stages of ./test, each skipped, saying so, when its packages cannot be installed:
#
# arm64, the phones' CPU: cross-builds the game library, the desktop program and the test
# programs of the engine, map, progress, game, menu, levels and the software renderer's own
# drawing (its portable path, without SSE), and runs them under qemu's
# user-mode emulator. The level tests replay every stored run once, so each run's completing
# tick, stars and trajectory hash on arm64 are checked against the ones pinned on x86-64.
#
# i386, the 32-bit check (long and pointers 32 bits wide, as on older phones): builds the
# library and the engine, map, progress and level tests, and runs them on this machine.
#
# ROLLVEX_CROSS_STAGES picks the stages (default "arm64"; "arm64 i386" adds the 32-bit check; empty: none).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
stages=${ROLLVEX_CROSS_STAGES-arm64}

# run_programs DIR TARGETS...: runs every test program among TARGETS whole, each in a few
# shards ($jobs side by side; GoogleTest's sharding), through the emulator the build names. Under
# emulation a process costs a fifth of a second to start, so one per program and shard
# rather than one per test (as ctest would) saves minutes. The replays in the other themes
# play the same proved runs again: once is enough here. The generator's byte-for-byte
# samples run the solver for minutes under emulation; they check the tools, not the game
# library, and run on the build machine. Prints each failing shard's output; fails if any
# failed.
run_programs() {
    local dir=$1 target program rc=0 log shard
    shift
    cross_emulator=$(sed -n 's/^ROLLVEX_QEMU_AARCH64:[A-Z]*=//p' "$dir/CMakeCache.txt")
    cross_logs=$(mktemp -d)
    # Twice as many shards as cores: the level replays, by far the longest tests, spread
    # more evenly.
    shards=$((2 * jobs))
    export shards cross_emulator cross_logs
    for target in "$@"; do
        program=$(find "$dir/tests" -name "$target" -type f -perm -u+x | head -1)
        [ -z "$program" ] || for ((shard = 0; shard < shards; shard++)); do echo "$program $shard"; done
    done | xargs -P "$jobs" -n 2 bash -c 'run_shard "$@"' _ || rc=1
    if [ $rc -ne 0 ]; then
        for log in "$cross_logs"/*.log; do
            if grep -q -E '^\[  PASSED  \]' "$log" && ! grep -q -E '^\[  FAILED  \]' "$log"; then
                continue
            fi
            echo "--- $(basename "$log" .log)"
            cat "$log"
        done
    fi
    rm -rf "$cross_logs"
    return $rc
}

# run_shard PROGRAM SHARD: one shard of one test program, from the program's folder (as
# ctest runs it), its output kept in $cross_logs; says how it went in one line.
run_shard() {
    local program=$1 shard=$2 log rc
    log=$cross_logs/$(basename "$program").$shard.log
    (cd "$(dirname "$program")" && GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard \
        timeout 1800 $cross_emulator "./$(basename "$program")" \
        --gtest_filter='-*ReplayInTheme*:*Regenerate.*') >"$log" 2>&1
    rc=$?
    echo "$(basename "$program") shard $shard: exit $rc," \
        $(grep -E '^\[  PASSED  \]|^\[  FAILED  \] [0-9]+ tests?,' "$log")
    return $rc
}
export -f run_shard

# cross_stage ARCH TOOLCHAIN TARGETS...: configure, build the targets, run their tests.
cross_stage() {
    local arch=$1 toolchain=$2 started dir=build/$1
    shift 2
    case " $stages " in
    *" $arch "*) ;;
    *)
        echo "== $arch: SKIPPED (not in ROLLVEX_CROSS_STAGES)"
        return 0
        ;;
    esac
    started=$(date +%s)
    if ! tools/ensure-cross-packages.sh "$arch"; then
        echo "== $arch: SKIPPED (the cross packages could not be installed; see above)"
        return 0
    fi
    echo "== configure $dir"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/$toolchain" -DROLLVEX_BENCH=OFF -DROLLVEX_JNI=OFF -DROLLVEX_ASSETGEN=OFF >/dev/null
    echo "== build $dir (only what its tests need)"
    cmake --build "$dir" -j "$jobs" --target "$@"
    echo "== test $dir"
    run_programs "$dir" "$@" || return 1
    # The tests that are not GoogleTest cases of those programs (checks of the built library
    # and the like) through ctest, as on the build machine.
    local others
    others=$(cd "$dir" && ctest -N -V | awk '/ Test command: / { gtest = /--gtest_filter=/ }
        /^ +Test +#[0-9]+: / && !gtest && $3 !~ /_NOT_BUILT$|^clang_format_applied$/ {
            printf "%s^%s$", sep, $3; sep = "|" }')
    if [ -n "$others" ]; then
        (cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 900 -R "$others") || return 1
    fi
    echo "== $arch: passed in $(($(date +%s) - started)) s"
}

# The test programs longest under emulation first, so the short ones fill in at the end.
cross_stage arm64 aarch64-linux-gnu.cmake \
    test_levels test_game test_menu test_engine test_progress test_map test_software_drawing
cross_stage i386 i686-linux-gnu.cmake rollvex3lib test_levels test_engine test_progress test_map
