#!/usr/bin/env bash
# Installs whichever packages of debian-packages.txt are missing. Sourced by ./test and ./play.
set -euo pipefail
_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
_wanted=$(grep -v -E '^\s*(#|$)' "$_root/debian-packages.txt")
_missing=()
for _p in $_wanted; do
    if ! dpkg-query -W -f='${Status}' "$_p" 2>/dev/null | grep -q "install ok installed"; then
        _missing+=("$_p")
    fi
done
if [ ${#_missing[@]} -gt 0 ]; then
    echo "Installing missing Debian packages: ${_missing[*]}"
    _sudo=""
    if [ "$(id -u)" -ne 0 ]; then _sudo="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    # On a fresh machine another install (unattended upgrades, cloud set-up) may hold the
    # package manager's lock: wait for it rather than fail. apt waits for the dpkg lock
    # itself when given a time-out; the package lists' lock is waited for here.
    _apt() {
        local _tries=0 _err
        _err=$(mktemp)
        until $_sudo apt-get -o DPkg::Lock::Timeout=900 "$@" 2>"$_err"; do
            if ! grep -q -E "Could not get lock|Unable to lock|Unable to acquire" "$_err" ||
                [ "$_tries" -ge 90 ]; then
                cat "$_err" >&2
                rm -f "$_err"
                return 1
            fi
            [ "$_tries" -eq 0 ] && echo "Waiting for another package install to finish..."
            _tries=$((_tries + 1))
            sleep 10
        done
        rm -f "$_err"
    }
    _apt update -qq
    _apt install -y -qq --no-install-recommends "${_missing[@]}"
fi
