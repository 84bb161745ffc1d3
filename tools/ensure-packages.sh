#!/usr/bin/env bash
# Installs whichever Debian packages of a set are missing. Sourced by ./play and ./test:
#   source tools/ensure-packages.sh play   # debian-packages-play.txt: build and play the game
#   source tools/ensure-packages.sh        # that and debian-packages.txt: everything ./test runs
# Package output goes to build/packages.log; the terminal gets one line per step. Without
# root and without sudo it says what to run as root, and exits 1.
set -euo pipefail
_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
_lists=("$_root/debian-packages-play.txt")
[ "${1:-test}" = play ] || _lists+=("$_root/debian-packages.txt")
_wanted=$(cat "${_lists[@]}" | grep -v -E '^\s*(#|$)')
_missing=()
for _p in $_wanted; do
    if ! dpkg-query -W -f='${Status}' "$_p" 2>/dev/null | grep -q "install ok installed"; then
        _missing+=("$_p")
    fi
done
if [ ${#_missing[@]} -gt 0 ]; then
    _sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "These Debian packages are missing: ${_missing[*]}" >&2
            echo "Installing them needs root, and sudo is not installed. Install them as root:" >&2
            echo "  su -c 'apt-get update && apt-get install -y --no-install-recommends ${_missing[*]}'" >&2
            echo "(or install sudo: su -c 'apt-get install -y sudo && adduser $(id -un) sudo', then" >&2
            echo "log in again), and run $(basename "$0") again." >&2
            exit 1
        fi
        # Asked here, where the terminal shows the question, not while the output goes to the log.
        if ! sudo -n true 2>/dev/null &&
            { [ ! -t 0 ] || ! sudo -v -p "Installing ${#_missing[@]} Debian packages: password for %p: "; }; then
            echo "sudo could not be used (no terminal to ask for a password, or not allowed)." >&2
            echo "Install the missing packages as root, then run $(basename "$0") again:" >&2
            echo "  su -c 'apt-get update && apt-get install -y --no-install-recommends ${_missing[*]}'" >&2
            exit 1
        fi
        _sudo="sudo"
    fi
    mkdir -p "$_root/build"
    _log="$_root/build/packages.log"
    echo "== $(date -u '+%F %T') installing: ${_missing[*]}" >>"$_log"
    # On a fresh machine another install (unattended upgrades, cloud set-up) may hold the
    # package manager's lock: wait for it rather than fail. apt waits for the dpkg lock
    # itself when given a time-out; the package lists' lock is waited for here.
    _apt() {
        local _tries=0
        until $_sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "$@" \
            >>"$_log" 2>&1; do
            if ! tail -n 5 "$_log" | grep -q -E "Could not get lock|Unable to lock|Unable to acquire" ||
                [ "$_tries" -ge 90 ]; then
                echo "apt-get $1 failed; the end of $_log:" >&2
                tail -n 15 "$_log" >&2
                return 1
            fi
            [ "$_tries" -eq 0 ] && echo "   waiting for another package install to finish..."
            _tries=$((_tries + 1))
            sleep 10
        done
    }
    echo "Updating the package lists (log: build/packages.log)..."
    _apt update -q || exit 1
    echo "Installing Debian packages: ${_missing[*]}..."
    _apt install -y -q --no-install-recommends "${_missing[@]}" || exit 1
    echo "Installed."
fi
unset _root _lists _wanted _missing _p _sudo _log
unset -f _apt 2>/dev/null || true
