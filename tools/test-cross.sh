#!/usr/bin/env bash
# The cross stages of ./test, each skipped, saying so, when its packages cannot be installed:
#
# arm64, the phones' CPU: cross-builds the game library, the desktop program and the test
# programs of the engine, map, progress, game, menu and levels, and runs them under qemu's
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
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/$toolchain" -DROLLVEX_BENCH=OFF -DROLLVEX_JNI=OFF -DROLLVEX_ASSETGEN=OFF >/dev/null
    echo "== build $dir (only what its tests need)"
    cmake --build "$dir" -j "$jobs" --target "$@"
    echo "== test $dir"
    # Only the programs built above have tests to run (the others' show as *_NOT_BUILT). The
    # replays in the other themes play the same proved runs again: once is enough here. The
    # generator's byte-for-byte samples run the solver for minutes under emulation; they check
    # the tools, not the game library, and run on the build machine.
    (cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 900 \
        -E '_NOT_BUILT$|^clang_format_applied$|ReplayInTheme|Regenerate\.') || return 1
    echo "== $arch: passed in $(($(date +%s) - started)) s"
}

cross_stage arm64 aarch64-linux-gnu.cmake \
    test_engine test_map test_progress test_game test_menu test_levels
cross_stage i386 i686-linux-gnu.cmake rollvex3lib test_engine test_map test_progress test_levels
