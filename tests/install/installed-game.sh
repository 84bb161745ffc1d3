#!/usr/bin/env bash
# Installs the game into a staging prefix and runs the installed program from / with nothing
# of the source or build tree in reach: it must find its library and content beside itself,
# and say plainly (status 1, one line) when its content is gone.
#   installed-game.sh BUILD_DIR BINDIR LIBDIR DATADIR
set -uo pipefail
build=$1 bindir=$2 libdir=$3 datadir=$4
fail() { echo "FAIL: $*"; exit 1; }

# The stage and everything the runs write, outside the source and build trees.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
stage=$tmp/prefix
cmake --install "$build" --prefix "$stage" --component game >/dev/null || fail "cmake --install (game)"
cmake --install "$build" --prefix "$stage" --component tools >/dev/null || fail "cmake --install (tools)"

for f in "$bindir/rollvex3" "$bindir/levelsolve" "$bindir/rollvex-maprender" \
    "$libdir/librollvex3.so" "$datadir/Store_Android.xml" "$datadir/Levels/Level1.tmx" \
    "$datadir/Tiled/Cartoon.tsx" "$datadir/Tiled/LevelTemplate.tmx" \
    share/applications/org.rollvex.Rollvex3.desktop share/metainfo/org.rollvex.Rollvex3.metainfo.xml \
    share/man/man6/rollvex3.6 share/doc/rollvex3/copyright share/doc/rollvex3-tools/copyright; do
    [ -e "$stage/$f" ] || fail "not installed: $f"
done
for s in 16 22 24 32 48 64 128 256 512; do
    [ -e "$stage/share/icons/hicolor/${s}x${s}/apps/org.rollvex.Rollvex3.png" ] || fail "no ${s}px icon"
done
runpath=$(readelf -d "$stage/$bindir/rollvex3" | grep -E 'RUNPATH|RPATH')
grep -q '\$ORIGIN' <<<"$runpath" || fail "the program's run path is not relative to it: $runpath"
grep -q "$build" <<<"$runpath" && fail "the installed program's run path names the build tree: $runpath"

# Run as a player would: from /, no content or save folder named, no library path.
play() {
    (cd / && env -u ROLLVEX_ASSETS -u LD_LIBRARY_PATH -u DISPLAY -u WAYLAND_DISPLAY \
        ROLLVEX_DATA_DIR="$tmp/data" ROLLVEX_FEED_URL= "$@")
}

# The menu entry's command line, found on PATH, headless.
exec_line=$(sed -n 's/^Exec=//p' "$stage/share/applications/org.rollvex.Rollvex3.desktop")
PATH="$stage/$bindir:$PATH" play $exec_line --headless --frames 60 --screenshot "$tmp/shot.png" \
    >"$tmp/out" 2>&1 || fail "the installed game did not run: $(cat "$tmp/out")"
[ -s "$tmp/shot.png" ] || fail "no screenshot from the installed game"

# The installed solver finds the installed content too.
play "$stage/$bindir/levelsolve" --speed 240 "$stage/$datadir/Levels/Level1.tmx" >"$tmp/out" 2>&1 ||
    fail "the installed levelsolve failed: $(cat "$tmp/out")"
grep -q completed "$tmp/out" || fail "levelsolve did not finish Level1: $(cat "$tmp/out")"

# Content moved away: one line saying so and where it looked, status 1; no black screen.
mv "$stage/$datadir" "$tmp/content"
play "$stage/$bindir/rollvex3" --headless --frames 60 >"$tmp/out" 2>"$tmp/err"
status=$?
[ "$status" -eq 1 ] || fail "without content the game ended with $status, not 1"
[ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "not one line: $(cat "$tmp/err")"
grep -q "content was not found (looked in $(cd "$stage" && pwd -P)/$datadir)" "$tmp/err" ||
    fail "does not say where it looked: $(cat "$tmp/err")"
# Named, it is found wherever it is; a named folder without content is refused by name.
play "$stage/$bindir/rollvex3" --headless --frames 10 --assets "$tmp/content" >"$tmp/out" 2>&1 ||
    fail "--assets did not find the moved content: $(cat "$tmp/out")"
mkdir "$tmp/empty"
play env ROLLVEX_ASSETS="$tmp/empty" "$stage/$bindir/rollvex3" --headless --frames 10 >/dev/null 2>"$tmp/err"
[ $? -eq 1 ] && grep -q "'$tmp/empty' does not hold the game's content" "$tmp/err" ||
    fail "an empty ROLLVEX_ASSETS folder was not refused: $(cat "$tmp/err")"
echo "installed game ok"
