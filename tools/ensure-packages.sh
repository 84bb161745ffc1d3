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
    $_sudo apt-get update -qq
    $_sudo apt-get install -y -qq --no-install-recommends "${_missing[@]}"
fi
