#!/usr/bin/env bash
# Builds the Debian packages from a build folder (cpack -G DEB), installs them with apt-get,
# runs the installed game as its menu entry does (headless, from /), and removes them again,
# checking that nothing of theirs is left.
#   tools/check-deb.sh [BUILD_DIR]     (default build/release; must be built)
# Needs root or sudo; without either it says so and skips. A rollvex3 package installed
# before is left alone: the check is skipped.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
log="$build/check-deb.log"
: >"$log"
fail() { echo "check-deb: $*" >&2; echo "check-deb: the log is $log" >&2; exit 1; }

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then sudo="sudo -n"; else
        echo "check-deb: skipped (installing a package needs root or sudo without a password)"
        exit 0
    fi
fi
if dpkg-query -W -f='${Status}' rollvex3 2>/dev/null | grep -q "install ok installed"; then
    echo "check-deb: skipped (a rollvex3 package is installed already; it is not ours to remove)"
    exit 0
fi

echo "== .deb: build"
rm -f "$build"/rollvex3*.deb
(cd "$build" && cpack -G DEB) >>"$log" 2>&1 || fail "cpack -G DEB failed"
debs=("$build"/rollvex3_*.deb "$build"/rollvex3-tools_*.deb)
for d in "${debs[@]}"; do [ -f "$d" ] || fail "no package $d"; done
# SDL_mixer and SDL_image are loaded too, and depended on by name, beside what
# dpkg-shlibdeps finds (SDL itself).
for dep in libsdl2-mixer-2.0-0 libsdl2-image-2.0-0 libsdl2-2.0-0; do
    dpkg-deb -f "${debs[0]}" Depends | grep -q -w -- "$dep" ||
        fail "the game's package does not depend on $dep"
done
# The feed's libcurl is loaded, not linked: only the package's word brings it along.
dpkg-deb -f "${debs[0]}" Recommends | grep -q -w libcurl4 ||
    fail "the game's package does not recommend libcurl4"

apt() { $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y "$@"; }
cleanup() { apt remove rollvex3 rollvex3-tools >>"$log" 2>&1 || true; }
trap cleanup EXIT

echo "== .deb: install"
apt install --no-install-recommends "${debs[@]}" >>"$log" 2>&1 || fail "apt-get install failed"
files=$(dpkg-query -L rollvex3 rollvex3-tools | sort -u)

echo "== .deb: run"
tmp=$(mktemp -d)
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/org.rollvex.Rollvex3.desktop)
(cd / && env -u ROLLVEX_ASSETS -u DISPLAY -u WAYLAND_DISPLAY PATH="/usr/games:$PATH" \
    ROLLVEX_DATA_DIR="$tmp/data" ROLLVEX_FEED_URL= \
    $exec_line --headless --frames 60 --screenshot "$tmp/shot.png") >>"$log" 2>&1 ||
    fail "the installed game did not run"
[ -s "$tmp/shot.png" ] || fail "the installed game wrote no screenshot"
(cd / && /usr/games/levelsolve --help) >>"$log" 2>&1 || fail "the installed levelsolve did not start"
rm -rf "$tmp"

echo "== .deb: remove"
trap - EXIT
apt remove rollvex3 rollvex3-tools >>"$log" 2>&1 || fail "apt-get remove failed"
left=()
while IFS= read -r f; do
    # Folders other packages share (/usr/share/icons/...) may stay; files may not.
    if [ -e "$f" ] && [ ! -d "$f" ]; then left+=("$f"); fi
    if [ -d "$f" ] && [[ "$f" == */rollvex3 || "$f" == */rollvex3/* ]]; then left+=("$f"); fi
done <<<"$files"
[ ${#left[@]} -eq 0 ] || fail "left behind after removal: ${left[*]}"
if dpkg-query -W -f='${Status}' rollvex3 2>/dev/null | grep -q "installed"; then
    fail "rollvex3 is still installed"
fi
echo "check-deb: ok (built, installed, ran from the menu entry's command line, removed cleanly)"
