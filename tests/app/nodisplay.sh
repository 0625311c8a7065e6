#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 pikodane developers
# SPDX-License-Identifier: MIT
# Starts the real program where no display can be opened: no display named at all, a
# display whose server is not running, and the X11 platform asked for by name. Each time
# it must say so in two Japanese lines and exit with 1, not abort with Qt's own lines;
# under a locale that is not Japanese a third line says the same in English, for a
# terminal that may not show Japanese. Then the real program without Qt's Japanese
# catalog: it warns in Japanese (and in English outside a Japanese locale).
set -euo pipefail

program=$1
plugins=$2 # Qt's plugin folder
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A display number that no X server here answers on: no socket file, no lock and no
# abstract socket (which a server also listens on, and which a private /tmp does not hide).
# Servers started meanwhile (xvfb-run -a takes the first free number from 99, Xvfb
# -displayfd the first from 0, as the other tests and scripts/test's stages beside this one
# do) must not take it before the checks below, so the search starts far above them.
dead=4099
while [ -e "/tmp/.X11-unix/X$dead" ] || [ -e "/tmp/.X$dead-lock" ] ||
    grep -q "@/tmp/.X11-unix/X$dead\$" /proc/net/unix 2>/dev/null; do
    dead=$((dead + 1))
done

# check WHAT LOCALE [VARIABLE=VALUE...]: the notice under LANG=LOCALE.
check() {
    local what=$1 locale=$2 status=0
    shift 2
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LC_ALL \
        -u LC_MESSAGES LANG="$locale" "$@" "$program") >"$work/out" 2>&1 </dev/null || status=$?
    local lines wanted=2 english
    lines=$(wc -l <"$work/out")
    english=$(grep -c '^pikodane: [ -~]*$' "$work/out" || true)
    case $locale in ja*) ;; *) wanted=3 ;; esac
    if [ "$status" -ne 1 ] || [ "$lines" -ne "$wanted" ] || [ "$english" -ne $((wanted - 2)) ] ||
        ! head -n 1 "$work/out" | grep -q '画面に接続できないため' ||
        ! sed -n 2p "$work/out" | grep -q '端末（ターミナル）から起動してください。'; then
        echo "FAIL: $what under $locale: status $status, $lines lines:"
        sed 's/^/    /' "$work/out"
        failures=$((failures + 1))
        return
    fi
    echo "$what under $locale: status 1, $(head -n 1 "$work/out")"
}

for locale in ja_JP.UTF-8 C.UTF-8; do
    check "no display" "$locale"
    check "dead display :$dead" "$locale" DISPLAY=":$dead"
    check "X11 asked for, no display" "$locale" QT_QPA_PLATFORM=xcb
done
grep -q '（DISPLAY は「:'"$dead"'」、WAYLAND_DISPLAY は未設定）' <(
    cd "$work" && env -u WAYLAND_DISPLAY DISPLAY=":$dead" "$program" 2>&1 </dev/null
) || { echo "FAIL: the dead display is not named"; failures=$((failures + 1)); }

# Without Qt's Japanese catalog: a copy of the program whose qt.conf sends Qt to look for
# its translations in a folder that does not exist.
mkdir "$work/copy"
cp "$program" "$work/copy/pikodane"
printf '[Paths]\nPlugins=%s\nTranslations=%s\n' "$plugins" "$work/none" >"$work/copy/qt.conf"
for locale in ja_JP.UTF-8 C.UTF-8; do
    (cd "$work" && LANG="$locale" LC_ALL="" QT_QPA_PLATFORM=offscreen timeout 3 "$work/copy/pikodane") \
        >"$work/out" 2>&1 </dev/null || true
    english=$(grep -c "^pikodane: Qt's Japanese catalog" "$work/out" || true)
    case $locale in ja*) wanted=0 ;; *) wanted=1 ;; esac
    if ! grep -q '^pikodane: Qt の日本語の訳（qt_ja.qm）が見つからないため' "$work/out" ||
        ! grep -q "^pikodane: 探したフォルダー：$work/none\$" "$work/out" ||
        [ "$english" -ne "$wanted" ]; then
        echo "FAIL: no catalog under $locale:"
        sed 's/^/    /' "$work/out"
        failures=$((failures + 1))
    else
        echo "no catalog under $locale: $(grep -m1 '日本語の訳' "$work/out")"
    fi
done
[ ! -e "$work/seve.txt" ] || { echo "FAIL: a log was written"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ]
