#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 pikodane developers
# SPDX-License-Identifier: MIT
# Starts the real program on a virtual X display, sees its window appear, and checks that
# the program ends with status 0 both when its window is closed and through its exit entry,
# and that Qt's own command-line options change nothing: the program takes none.
# Exits 77 (skipped) when Xvfb, xdotool or python3 is not installed.
set -euo pipefail

program=$1
for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null ||
        { echo "skipped: $tool is not installed (sudo apt-get install xvfb xdotool python3)"; exit 77; }
done
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib.sh"
work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT

start_xvfb 1024x768
unset QT_QPA_PLATFORM

start() {
    (cd "$work" && exec "$program" "$@") >"$work/out.log" 2>&1 &
    pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^pikodane$' | head -n 1) || {
        echo "no window titled pikodane appeared"; cat "$work/out.log"; exit 1; }
}

finish() {
    local what=$1 status=0
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
        echo "$what: the program is still running"; kill "$pid"; exit 1
    fi
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || { echo "$what: exit status $status"; cat "$work/out.log"; exit 1; }
    echo "$what: ended with status 0"
}

# Closing the window ends the program.
start
python3 "$here/close_window.py" "$window"
finish "window closed"

# ファイル(&F) → pikodaneの終了(&X) ends it too.
start
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key x
finish "exit entry"

# Qt's options are not read: the title stays, the window stays on this display.
start -qwindowtitle other -platform offscreen -reverse
python3 "$here/close_window.py" "$window"
finish "Qt's options given"

[ ! -e "$work/seve.txt" ] || { echo "a log was written"; exit 1; }
