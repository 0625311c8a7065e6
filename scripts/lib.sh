# Shared by the scripts in this folder: where things are, and installing what is missing.
# shellcheck shell=bash

PIKODANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PIKODANE_BUILD=${PIKODANE_BUILD:-$PIKODANE_ROOT/build}

# What the build needs, what the program needs at run time, and what the tests need.
PIKODANE_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev)
PIKODANE_RUN_PACKAGES=(fonts-ipafont-gothic)
PIKODANE_TEST_PACKAGES=(xvfb xauth xdotool python3 dpkg-dev file desktop-file-utils)

say() { printf 'pikodane: %s\n' "$*" >&2; }

# Installs, through apt-get, those of the given Debian packages that are not installed yet.
ensure_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null | grep -qx installed ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { say "root or sudo is needed to install: ${missing[*]}"; return 1; }
        sudo=(sudo)
    fi
    say "installing ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
        "${missing[@]}" >/dev/null
}

# Configures the build folder once, then builds what changed.
build_project() {
    if [ ! -f "$PIKODANE_BUILD/CMakeCache.txt" ]; then
        cmake -S "$PIKODANE_ROOT" -B "$PIKODANE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    elif [ $# -gt 0 ]; then
        cmake "$PIKODANE_BUILD" "$@" >/dev/null
    fi
    cmake --build "$PIKODANE_BUILD" --parallel
}
