#!/usr/bin/env bash
# The arm64 stage of ./test: cross-builds the game library, the desktop program and the test
# programs of the engine, map, progress, game, menu and levels for 64-bit ARM Linux, and runs
# them under qemu's user-mode emulator. The level tests replay every stored run once, so each
# run's completing tick, stars and trajectory hash on arm64 are checked against the ones pinned
# on x86-64. When the cross packages cannot be installed the stage says so and is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)

if ! tools/ensure-cross-packages.sh; then
    echo "== arm64: SKIPPED (the cross packages could not be installed; see above)"
    exit 0
fi

dir=build/arm64
jobs=$(nproc)
echo "== configure $dir"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" -DROLLVEX_BENCH=OFF >/dev/null
echo "== build $dir (the tests run under emulation only)"
cmake --build "$dir" -j "$jobs" --target test_engine test_map test_progress test_game test_menu \
    test_levels
echo "== test $dir under qemu-aarch64"
# Only the programs built above have tests to run (the others' show as *_NOT_BUILT). The
# replays in the other themes play the same proved runs again: once is enough here.
(cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 900 \
    -E '_NOT_BUILT$|^clang_format_applied$|ReplayInTheme') || exit 1
echo "== arm64: passed in $(($(date +%s) - started)) s"
