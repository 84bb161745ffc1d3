#!/usr/bin/env bash
# Installs what a cross build and its tests need, for ARCH (Debian's name: arm64, the phones'
# CPU, or i386, the 32-bit check): the cross compiler, for arm64 qemu's user-mode emulator,
# and, through Debian's multiarch, that architecture's builds of the libraries the game library
# and its test programs link. Run (not sourced) by tools/test-cross.sh as
#   tools/ensure-cross-packages.sh ARCH
# and exits non-zero, having said why, when they cannot be installed.
#
# The foreign libraries must be the same versions as the native ones beside them, so apt may
# upgrade native packages to the archive's current versions; it must never remove one. The
# install is simulated first and refused if apt would remove anything: the native build
# comes first.
set -euo pipefail
arch=${1:?usage: ensure-cross-packages.sh arm64|i386}

packages=(crossbuild-essential-"$arch")
case "$arch" in
arm64) packages+=(qemu-user) ;;
i386) ;;  # runs on the x86-64 machine itself
*)
    echo "cross packages: no recipe for $arch"
    exit 1
    ;;
esac
# SDL2_mixer's dependencies need JACK's headers, from JACK 1 (libjack-dev) or JACK 2, and the
# two exclude each other across architectures: the foreign one is named after the native one,
# since apt, left to choose, may take the other and remove the native package.
jack=libjack-dev
if dpkg-query -W -f='${Status}' libjack-jackd2-dev 2>/dev/null | grep -q "install ok installed"; then
    jack=libjack-jackd2-dev
fi
for lib in libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev "$jack" libtinyxml2-dev zlib1g-dev \
    libpng-dev libdeflate-dev libcurl4-openssl-dev libgtest-dev libgmock-dev; do
    packages+=("$lib:$arch")
done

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

# As tools/ensure-packages.sh: wait for another install's lock rather than fail. The front
# end is named on apt's command line, since sudo does not pass the environment on: a package
# that asks a question would otherwise wait for an answer nobody gives.
apt_() {
    local tries=0 err
    err=$(mktemp)
    until $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "$@" 2>"$err"; do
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

echo "Installing the $arch cross packages: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    $sudo dpkg --add-architecture "$arch"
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
