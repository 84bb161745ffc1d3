#!/usr/bin/env bash
# Installs what the arm64 build and its tests under emulation need: the aarch64 cross
# compiler, qemu's user-mode emulator and, through Debian's multiarch, the arm64 builds of the
# libraries the game library and its test programs link. Run (not sourced) by
# tools/test-arm64.sh; exits non-zero, having said why, when they cannot be installed.
#
# The arm64 libraries must be the same versions as the native ones beside them, so apt may
# upgrade native packages to the archive's current versions; it must never remove one. The
# install is simulated first and refused if apt would remove anything: the native build
# comes first.
set -euo pipefail

# libjack-dev:arm64 is named because the native SDL2_mixer's dependencies hold JACK 1
# (libjack-dev): left to choose, apt takes JACK 2 for arm64, which would remove the native one.
packages=(
    crossbuild-essential-arm64
    qemu-user
    libsdl2-dev:arm64
    libsdl2-image-dev:arm64
    libsdl2-mixer-dev:arm64
    libjack-dev:arm64
    libtinyxml2-dev:arm64
    zlib1g-dev:arm64
    libpng-dev:arm64
    libcurl4-openssl-dev:arm64
    libgtest-dev:arm64
    libgmock-dev:arm64
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! sudo -n true 2>/dev/null; then
        echo "cross packages: not root and no password-less sudo"
        exit 1
    fi
    sudo="sudo -n"
fi
export DEBIAN_FRONTEND=noninteractive

# As tools/ensure-packages.sh: wait for another install's lock rather than fail.
apt_() {
    local tries=0 err
    err=$(mktemp)
    until $sudo apt-get -o DPkg::Lock::Timeout=900 "$@" 2>"$err"; do
        if ! grep -q -E "Could not get lock|Unable to lock|Unable to acquire" "$err" ||
            [ "$tries" -ge 90 ]; then
            cat "$err" >&2
            rm -f "$err"
            return 1
        fi
        [ "$tries" -eq 0 ] && echo "Waiting for another package install to finish..."
        tries=$((tries + 1))
        sleep 10
    done
    rm -f "$err"
}

echo "Installing the arm64 cross packages: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $sudo dpkg --add-architecture arm64
fi
apt_ update -qq || { echo "cross packages: apt-get update failed"; exit 1; }
plan=$(mktemp)
if ! apt_ install -s --no-install-recommends "${missing[@]}" >"$plan"; then
    echo "cross packages: apt cannot install them together with the native packages"
    rm -f "$plan"
    exit 1
fi
if grep -q '^Remv ' "$plan"; then
    echo "cross packages: installing them would remove native packages; not done:"
    grep '^Remv ' "$plan"
    rm -f "$plan"
    exit 1
fi
rm -f "$plan"
apt_ install -y -qq --no-install-recommends "${missing[@]}" ||
    { echo "cross packages: the install failed"; exit 1; }
