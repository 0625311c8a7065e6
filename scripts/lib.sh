# SPDX-FileCopyrightText: 2026 pikodane developers
# SPDX-License-Identifier: MIT
# Shared by the scripts in this folder: where things are, and installing what is missing.
# shellcheck shell=bash

PIKODANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PIKODANE_BUILD=${PIKODANE_BUILD:-$PIKODANE_ROOT/build}

# What the build needs, what the program needs at run time, and what the tests need.
PIKODANE_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev)
PIKODANE_RUN_PACKAGES=(fonts-ipafont-gothic qt6-translations-l10n)
# What the Debian package is made with: dpkg-shlibdeps finds its libraries, file its programs.
PIKODANE_PACKAGE_PACKAGES=(dpkg-dev file)
# The file systems that the test of a refused save's room makes on a loop device: mkfs.ext4
# and friends (e2fsprogs), mkfs.xfs and mkfs.btrfs.
PIKODANE_TEST_PACKAGES=(xvfb xauth xdotool python3 strace "${PIKODANE_PACKAGE_PACKAGES[@]}"
    desktop-file-utils lintian appstream locales man-db groff-base e2fsprogs xfsprogs btrfs-progs)
# The fuzz build: clang and its sanitizer runtimes. The unversioned names follow the
# release's own LLVM (14 on Debian 12, 19 on Debian 13), so they suit every release.
PIKODANE_FUZZ_PACKAGES=(clang libclang-rt-dev)
# The quality gates of scripts/test: the fuzz build, static analysis, the benchmarks and the
# format check. run-clang-tidy comes with clang-tidy, of the same version.
PIKODANE_CHECK_PACKAGES=("${PIKODANE_FUZZ_PACKAGES[@]}" clang-tidy cppcheck libbenchmark-dev
    libxcb1-dev clang-format)
# The Windows build of scripts/windows: the cross compiler, Qt's sources and host tools
# (apt-get source unpacks with dpkg-source), Wine on a virtual X display for the tests,
# NSIS and zip for the installer and the zip, Qt's Japanese catalogs for both.
PIKODANE_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix qt6-base-dev-tools dpkg-dev perl wine64
    xvfb xauth nsis zip qt6-translations-l10n)

# What scripts/release-check needs on this machine: debootstrap makes the other release's
# roots; the program started there shows its window on this machine's virtual display.
PIKODANE_RELEASE_PACKAGES=(debootstrap debian-archive-keyring xvfb xauth xdotool python3 dpkg-dev file)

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

# Generates the given locale (such as ja_JP.UTF-8) where it is not there yet; the tests of
# what the program says under a Japanese locale need it. Needs the package locales.
ensure_locale() {
    local name=$1
    local normalized
    normalized=$(printf '%s' "$name" | tr 'A-Z' 'a-z' | sed 's/utf-8$/utf8/')
    locale -a 2>/dev/null | tr 'A-Z' 'a-z' | grep -qx "$normalized" && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    say "generating the locale $name"
    "${sudo[@]}" localedef -i "${name%%.*}" -f "${name#*.}" "$name"
}

# configure_preset NAME DIR [cmake options...]: configures DIR with the configure preset
# NAME of CMakePresets.json (the builds are defined there) and the given options. CMake
# keeps what it found before, so that configuring an unchanged folder again takes a moment.
configure_preset() {
    local preset=$1 dir=$2
    shift 2
    cmake --preset "$preset" -B "$dir" "$@" >/dev/null
}

# Configures the build folder, then builds what changed.
build_project() {
    configure_preset default "$PIKODANE_BUILD" "$@"
    cmake --build "$PIKODANE_BUILD" --parallel
}

# The second and third build folders of scripts/test, beside the main one.
PIKODANE_ASAN_BUILD=${PIKODANE_ASAN_BUILD:-$PIKODANE_BUILD-asan}
PIKODANE_FUZZ_BUILD=${PIKODANE_FUZZ_BUILD:-$PIKODANE_BUILD-fuzz}
PIKODANE_FUZZ_TARGETS=(historyload logline)

# Runs a command with the sanitizers set to stop at their first report, with a stack (the
# settings that the asan test preset gives the tests).
with_sanitizer_options() {
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
        LSAN_OPTIONS="suppressions=$PIKODANE_ROOT/scripts/sanitizers/lsan.supp:print_suppressions=0" \
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$@"
}

# The project's own C++ sources and headers, relative to the root, NUL-separated.
project_sources() {
    (cd "$PIKODANE_ROOT" &&
        find app draw drawlog platform tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
        sort -z)
}

# A checksum of the project's own C++ sources and headers and of the given files.
sources_checksum() {
    (cd "$PIKODANE_ROOT" &&
        { project_sources | xargs -0 sha256sum; sha256sum "$@"; } | sha256sum | cut -d' ' -f1)
}

# Builds the libFuzzer targets with clang in their own folder.
build_fuzz_targets() {
    configure_preset fuzz "$PIKODANE_FUZZ_BUILD"
    cmake --build "$PIKODANE_FUZZ_BUILD" --parallel --target pikodane_fuzz
}

# run_fuzz_target NAME SECONDS: fuzzes tests/fuzz/fuzz_NAME.cpp from its seeds in
# tests/fuzz/corpus/NAME and the inputs it found before (kept in the fuzz build folder),
# and fails on any crash, sanitizer report, leak, hang (10 s for one input) or memory
# beyond 2 GB. A failing input is saved in the fuzz build folder's artifacts/.
run_fuzz_target() {
    local name=$1 seconds=$2
    local found="$PIKODANE_FUZZ_BUILD/corpus/$name" log="$PIKODANE_FUZZ_BUILD/fuzz-$name.log"
    mkdir -p "$found" "$PIKODANE_FUZZ_BUILD/artifacts"
    local status=0
    with_sanitizer_options "$PIKODANE_FUZZ_BUILD/tests/fuzz/fuzz_$name" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$PIKODANE_FUZZ_BUILD/artifacts/$name-" \
        "$found" "$PIKODANE_ROOT/tests/fuzz/corpus/$name" >"$log" 2>&1 || status=$?
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    if [ "$status" -ne 0 ]; then
        grep -E -A 30 '^(==[0-9]+==ERROR|invariant broken|.*runtime error|==[0-9]+== ERROR: libFuzzer)' \
            "$log" | head -60 >&2 || tail -40 "$log" >&2
        say "fuzz_$name FAILED after ${runs:-?} runs (status $status); log: $log"
        return 1
    fi
    say "fuzz_$name: ${runs:-?} runs in ${seconds} s, nothing found; corpus $(ls "$found" | wc -l) inputs"
}
