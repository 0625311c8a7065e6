#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 pikodane developers
# SPDX-License-Identifier: MIT
# Starts the real program where no display can be opened: no display named at all, a
# display whose server is not running, and the X11 platform asked for by name. Each time
# it must say so in one Japanese line (a short English one may follow) and exit with 1,
# not abort with Qt's own lines.
set -euo pipefail

program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A display number that no X server here answers on: no socket file, no lock and no
# abstract socket (which a server also listens on, and which a private /tmp does not hide).
dead=99
while [ -e "/tmp/.X11-unix/X$dead" ] || [ -e "/tmp/.X$dead-lock" ] ||
    grep -q "@/tmp/.X11-unix/X$dead\$" /proc/net/unix 2>/dev/null; do
    dead=$((dead + 1))
done

check() {
    local what=$1 status=0
    shift
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program") \
        >"$work/out" 2>&1 </dev/null || status=$?
    local lines
    lines=$(wc -l <"$work/out")
    if [ "$status" -ne 1 ] || [ "$lines" -lt 1 ] || [ "$lines" -gt 2 ] ||
        ! head -n 1 "$work/out" | grep -q '画面'; then
        echo "FAIL: $what: status $status, $lines lines:"
        sed 's/^/    /' "$work/out"
        failures=$((failures + 1))
        return
    fi
    echo "$what: status 1, $(head -n 1 "$work/out")"
}

check "no display"
check "dead display :$dead" DISPLAY=":$dead"
check "X11 asked for, no display" QT_QPA_PLATFORM=xcb
[ ! -e "$work/seve.txt" ] || { echo "FAIL: a log was written"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ]
