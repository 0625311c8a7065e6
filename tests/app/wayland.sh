#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 pikodane developers
# SPDX-License-Identifier: MIT
# Starts the real program in a headless Wayland compositor (weston), as in a Wayland
# session without X11: no DISPLAY, no platform asked for. It must open a native Wayland
# window (through Qt's Wayland plugin, with no warning), whose app id is the name of the
# desktop entry, whose size is fixed (the size it asks for counts Qt's own title bar from
# Qt 6.8 on), and whose yellow client area shows whole at 411 x 266 in the compositor's
# screenshot; then it is ended.
#   wayland.sh PROGRAM QT_PLUGIN_FOLDER DESKTOP_ENTRY
# Exits 77 (skipped) when weston or Qt's Wayland plugin is not installed.
set -euo pipefail

program=$(realpath "$1")
plugins=$2
entry=$3
here=$(cd "$(dirname "$0")" && pwd)
for tool in weston weston-screenshooter python3; do
    command -v "$tool" >/dev/null ||
        { echo "skipped: $tool is not installed (sudo apt-get install weston python3)"; exit 77; }
done
ls "$plugins"/platforms/libqwayland-generic.* >/dev/null 2>&1 ||
    { echo "skipped: Qt's Wayland plugin is not installed (sudo apt-get install qt6-wayland)"; exit 77; }

work=$(mktemp -d)
trap 'kill "${pid:-}" "${weston_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# Weston 12 and later choose the renderer with --renderer; weston 10 and 11 with --use-pixman.
# The screenshooter answers only with --debug.
version=$(weston --version 2>&1 | sed -n 's/^weston \([0-9]*\)\..*/\1/p')
renderer=(--renderer=pixman)
[ "${version:-0}" -ge 12 ] || renderer=(--use-pixman)
socket=pikodane-test
weston --backend=headless-backend.so "${renderer[@]}" --width=800 --height=600 \
    --socket="$socket" --idle-time=0 --debug >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
    [ -S "$work/run/$socket" ] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.1
done
[ -S "$work/run/$socket" ] || { echo "weston did not start"; cat "$work/weston.log"; exit 1; }
export WAYLAND_DISPLAY=$socket

# The program, with what it says to the compositor in its output.
(cd "$work" && HOME=$work LANG=C.UTF-8 WAYLAND_DEBUG=client exec "$program") \
    >"$work/out.log" 2>&1 </dev/null &
pid=$!

fail() { echo "FAIL: $*"; grep -v '^\[' "$work/out.log" | sed 's/^/    /' | head -20; exit 1; }
# The arguments of the window's last request NAME, as WAYLAND_DEBUG shows it
# ("xdg_toplevel@15.set_app_id(...)", or "xdg_toplevel#15..." from libwayland 1.23 on).
requests() {
    { grep -o "xdg_toplevel[@#][0-9]*\.$1([^)]*)" "$work/out.log" || true; } | tail -n 1 |
        sed 's/.*(\(.*\))/\1/'
}

# The yellow area in the screenshot, once the window has been drawn.
area=none
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window showed"
    if [ -n "$(requests set_app_id)" ]; then
        rm -f "$work"/wayland-screenshot-*.png
        (cd "$work" && weston-screenshooter) >/dev/null 2>&1 || true
        for shot in "$work"/wayland-screenshot-*.png; do
            [ ! -e "$shot" ] || area=$(python3 "$here/yellow_area.py" "$shot" 2>&1 || true)
        done
        case $area in 411x266+*" whole") break ;; esac
    fi
    sleep 0.2
done

app_id=$(requests set_app_id)
min=$(requests set_min_size)
max=$(requests set_max_size)
[ "$app_id" = "\"$(basename "$entry" .desktop)\"" ] || fail "app id $app_id, the desktop entry is ${entry##*/}"
[ "$(requests set_title)" = '"pikodane"' ] || fail "title $(requests set_title)"
if [ -z "$min" ] || [ "$min" != "$max" ]; then
    fail "the size is not fixed: minimum $min, maximum $max"
fi
case $area in 411x266+*" whole") ;; *) fail "the yellow client area is $area, not 411x266 whole" ;; esac
! grep -q 'qt.qpa\|Could not' "$work/out.log" || fail "Qt warned"
echo "native Wayland window: app id $app_id, size $min fixed, client area $area"

# Ended as a session ends it.
kill -TERM "$pid"
status=0
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end"
wait "$pid" || status=$?
[ "$status" -eq 143 ] || [ "$status" -eq 0 ] || fail "exit status $status"
[ ! -e "$work/seve.txt" ] || fail "a log was written"
echo "ended"
