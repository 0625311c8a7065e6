# SPDX-FileCopyrightText: 2026 pikodane developers
# SPDX-License-Identifier: MIT
# Shared by the scripts in this folder and the tests' shell scripts: where things are,
# installing what is missing, a virtual X display.
# shellcheck shell=bash

PIKODANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PIKODANE_BUILD=${PIKODANE_BUILD:-$PIKODANE_ROOT/build}

# What the build needs, what the program needs at run time, and what the tests need.
PIKODANE_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev)
# At run time Qt's Wayland plugin too, as the package recommends it, so that ./scripts/run
# in a Wayland session opens a native window.
PIKODANE_RUN_PACKAGES=(fonts-ipafont-gothic qt6-translations-l10n qt6-wayland)
# What the Debian package is made with: dpkg-shlibdeps finds its libraries, file its programs.
PIKODANE_PACKAGE_PACKAGES=(dpkg-dev file)
# The file systems that the test of a refused save's room makes on a loop device: mkfs.ext4
# and friends (e2fsprogs), mkfs.xfs and mkfs.btrfs. The Wayland test's headless compositor
# (weston, with its screenshooter) and Qt's Wayland plugin (qt6-wayland), both named alike
# on Debian 12 and 13.
PIKODANE_TEST_PACKAGES=(xvfb xdotool python3 strace "${PIKODANE_PACKAGE_PACKAGES[@]}"
    desktop-file-utils lintian appstream locales man-db groff-base e2fsprogs xfsprogs btrfs-progs
    weston qt6-wayland)
# The fuzz build: clang and its sanitizer runtimes. The unversioned names follow the
# release's own LLVM (14 on Debian 12, 19 on Debian 13), so they suit every release.
PIKODANE_FUZZ_PACKAGES=(clang libclang-rt-dev)
# The quality gates of scripts/test: the fuzz build, static analysis, the benchmarks and the
# format check. run-clang-tidy comes with clang-tidy, of the same version.
PIKODANE_CHECK_PACKAGES=("${PIKODANE_FUZZ_PACKAGES[@]}" clang-tidy cppcheck libbenchmark-dev
    libxcb1-dev clang-format)
# The Windows build of scripts/windows: the cross compiler, Qt's sources and host tools
# (apt-get source unpacks with dpkg-source), Wine on a virtual X display for the tests,
# NSIS and zip for the installer and the zip, Qt's Japanese catalog for both.
PIKODANE_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix qt6-base-dev-tools dpkg-dev perl wine64
    xvfb nsis zip qt6-translations-l10n)

# What scripts/release-check needs on this machine: debootstrap makes the other release's
# roots; the program started there shows its window on this machine's virtual display.
PIKODANE_RELEASE_PACKAGES=(debootstrap debian-archive-keyring xvfb xdotool python3 dpkg-dev file)

say() { printf 'pikodane: %s\n' "$*" >&2; }

# Whether the user reads Japanese, as the program decides it: the locale for messages, as
# POSIX picks it (LC_ALL, then LC_MESSAGES, then LANG), is Japanese.
japanese_locale() {
    local name
    for name in LC_ALL LC_MESSAGES LANG; do
        [ -n "${!name:-}" ] || continue
        case ${!name} in ja*) return 0 ;; *) return 1 ;; esac
    done
    return 1
}

# tell JAPANESE ENGLISH: a notice for whoever starts the program with scripts/run, as the
# program gives its own: in Japanese, and where the locale is not Japanese, in English too,
# for a terminal that may not show Japanese.
tell() {
    say "$1"
    japanese_locale || say "$2"
}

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
        command -v sudo >/dev/null || {
            tell "パッケージを入れるには root の権限か sudo が必要です：${missing[*]}" \
                "root or sudo is needed to install: ${missing[*]}"
            return 1
        }
        sudo=(sudo)
    fi
    tell "次のパッケージをインストールします：${missing[*]}" "installing ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
        "${missing[@]}" >/dev/null
}

# start_xvfb WIDTHxHEIGHT: starts Xvfb on a free display number, with one screen of that
# size in 24-bit colour and no TCP, and exports DISPLAY for it (and unsets WAYLAND_DISPLAY,
# so that Qt takes it). Stop it with stop_xvfb, best from the caller's exit trap. What Xvfb
# says is shown when it does not start within 20 s.
start_xvfb() {
    local size=$1 fd number
    PIKODANE_XVFB_LOG=$(mktemp "${TMPDIR:-/tmp}/pikodane-xvfb.XXXXXX")
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 "${size}x24" -nolisten tcp >"$PIKODANE_XVFB_LOG" 2>&1 &
    PIKODANE_XVFB_PID=$!
    if ! read -r -t 20 number <&"$fd"; then
        say "Xvfb did not start:"
        cat "$PIKODANE_XVFB_LOG" >&2
        return 1
    fi
    exec {fd}<&-
    export DISPLAY=":$number"
    unset WAYLAND_DISPLAY
}

stop_xvfb() {
    [ -z "${PIKODANE_XVFB_PID:-}" ] || kill "$PIKODANE_XVFB_PID" 2>/dev/null || true
    [ -z "${PIKODANE_XVFB_LOG:-}" ] || rm -f "$PIKODANE_XVFB_LOG"
    PIKODANE_XVFB_PID='' PIKODANE_XVFB_LOG=''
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

# Whether the project's folder is the top of a git work tree (and not a copy of it placed
# inside another one).
in_git_work_tree() {
    [ "$(git -C "$PIKODANE_ROOT" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$PIKODANE_ROOT" && pwd -P)" ]
}

# The time that the deliverables carry, in seconds since 1970 (SOURCE_DATE_EPOCH, as the
# reproducible-builds work defines it), so that two builds of one commit give the same bytes:
# as given in SOURCE_DATE_EPOCH, else the time of the work tree's last commit, else (in a tree
# outside git) the time of the last entry of the Debian changelog.
source_date_epoch() {
    if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
        printf '%s\n' "$SOURCE_DATE_EPOCH"
    elif in_git_work_tree; then
        git -C "$PIKODANE_ROOT" log -1 --format=%ct
    else
        dpkg-parsechangelog -l "$PIKODANE_ROOT/packaging/debian/changelog" -STimestamp
    fi
}

# Prints each file's SHA-256 as sha256sum prints it (the hash, two spaces, the name), to the
# standard error, so that the standard output keeps only the files' paths.
say_checksums() {
    local file
    for file in "$@"; do
        (cd "$(dirname "$file")" && sha256sum "$(basename "$file")") >&2
    done
}

# copy_work_tree DEST: copies the work tree into the folder DEST, as git sees it (the files
# it tracks or would track, as they are now, with their times); outside git, all but the
# build folders.
copy_work_tree() {
    local target=$1
    mkdir -p "$target"
    if in_git_work_tree; then
        (cd "$PIKODANE_ROOT" && git ls-files -co --exclude-standard -z |
            xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
            tar --null -T - -cf -) | tar -xf - -C "$target"
    else
        (cd "$PIKODANE_ROOT" && tar --exclude='./build*' -cf - .) | tar -xf - -C "$target"
    fi
}

# apt's entries for binary packages (deb), from either of its formats (deb822 .sources files
# and one-line .list files), written as deb822 stanzas of URIs, Suites, Components and, where
# the entry names one, Signed-By, each stanza followed by an empty line. Comments and stanzas
# with Enabled: no are left out.
apt_binary_sources() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        cat "$file"
        echo
    done | awk '
        function flush() {
            if (field["types"] ~ /(^|[ \t])deb([ \t]|$)/ && field["uris"] != "" &&
                field["enabled"] !~ /^no/) {
                print "URIs: " field["uris"]; print "Suites: " field["suites"]
                print "Components: " field["components"]
                if (field["signed-by"] != "") print "Signed-By: " field["signed-by"]
                print ""
            }
            delete field; last = ""
        }
        /^#/ { next }
        /^[ \t]*$/ { flush(); next }
        /^[ \t]/ { if (last != "") field[last] = field[last] "\n" $0; next }
        { name = tolower($0); sub(/:.*/, "", name); value = $0; sub(/^[^:]*:[ \t]*/, "", value)
          field[name] = value; last = name }
        END { flush() }'
    # One-line entries: deb [options] URI SUITE COMPONENTS... Either file may be missing;
    # cat still prints those that are there.
    { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } | awk '
        $1 == "deb" {
            i = 2; signed = ""
            if ($2 ~ /^\[/) {
                for (; i <= NF; i++) {
                    if ($i ~ /^\[?signed-by=/) { signed = $i; sub(/^\[?signed-by=/, "", signed); sub(/\]$/, "", signed) }
                    if ($i ~ /\]$/) { i++; break }
                }
            }
            components = $(i + 2); for (j = i + 3; j <= NF; j++) components = components " " $j
            print "URIs: " $i; print "Suites: " $(i + 1); print "Components: " components
            if (signed != "") print "Signed-By: " signed
            print ""
        }'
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
