#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 pikodane developers
# SPDX-License-Identifier: MIT
# Starts the real program where no display can be opened: no display named at all, a
# display whose server is not running, the X11 platform asked for by name, and a Wayland
# socket that nothing listens on. Each time it must say so in two Japanese lines and exit
# with 1, not abort with Qt's own lines; under a locale that is not Japanese a third line
# says the same in English, for a terminal that may not show Japanese. Then copies of the
# program that Qt cannot give a platform plugin: a Wayland session without Qt's Wayland
# plugin, and no plugins at all. There it must say which plugin is missing, name the
# package where it can, and pass on Qt's own lines after its notice. Last, the real
# program without Qt's Japanese catalog: it warns in Japanese (and in English outside a
# Japanese locale); and with qtbase_ja.qm alone, as the Windows zip ships it: it does not.
set -euo pipefail

program=$1
plugins=$2      # Qt's plugin folder
translations=$3 # Qt's translations folder
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A display number that no X server here answers on: no socket file, no lock and no
# abstract socket (which a server also listens on, and which a private /tmp does not hide).
# Servers started meanwhile (Xvfb -displayfd takes the first free number from 0, as the
# other tests and scripts/test's stages beside this one start it) must not take it before
# the checks below, so the search starts far above them.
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

# A runtime folder for Wayland clients, which refuse to look for a socket without one.
mkdir -m 700 "$work/run"
for locale in ja_JP.UTF-8 C.UTF-8; do
    check "no display" "$locale"
    check "dead display :$dead" "$locale" DISPLAY=":$dead"
    check "X11 asked for, no display" "$locale" QT_QPA_PLATFORM=xcb
    if ls "$plugins"/platforms/libqwayland-generic.* >/dev/null 2>&1; then
        check "dead Wayland socket" "$locale" WAYLAND_DISPLAY=pikodane-none \
            XDG_RUNTIME_DIR="$work/run"
    fi
done
grep -q '（DISPLAY は「:'"$dead"'」、WAYLAND_DISPLAY は未設定）' <(
    cd "$work" && env -u WAYLAND_DISPLAY DISPLAY=":$dead" "$program" 2>&1 </dev/null
) || { echo "FAIL: the dead display is not named"; failures=$((failures + 1)); }

# check_plugin WHAT LOCALE FIRST SECOND QTLINE [VARIABLE=VALUE...]: the copy of the
# program in $work/copy, whose qt.conf names the plugins Qt may find, under LANG=LOCALE:
# status 1, the notice's lines FIRST and SECOND (then the English line outside a Japanese
# locale, then a line that points to Qt's), and after them Qt's own line QTLINE.
check_plugin() {
    local what=$1 locale=$2 first=$3 second=$4 qtline=$5 status=0
    shift 5
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LC_ALL \
        -u LC_MESSAGES LANG="$locale" XDG_RUNTIME_DIR="$work/run" "$@" "$work/copy/pikodane") \
        >"$work/out" 2>&1 </dev/null || status=$?
    local notice english wanted=0
    notice=$(grep -c '^pikodane: ' "$work/out" || true)
    english=$(grep -c '^pikodane: [ -~]*$' "$work/out" || true)
    case $locale in ja*) ;; *) wanted=1 ;; esac
    # Qt's line comes after the last line of the notice.
    local last
    last=$(grep -n '^pikodane: ' "$work/out" | tail -n 1 | cut -d: -f1)
    if [ "$status" -ne 1 ] || [ "$english" -ne "$wanted" ] ||
        [ "$(sed -n 1p "$work/out")" != "pikodane: $first" ] ||
        [ "$(sed -n 2p "$work/out")" != "pikodane: $second" ] ||
        [ "$notice" -lt 2 ] || [ "$notice" -gt 4 ] ||
        ! tail -n "+$((${last:-0} + 1))" "$work/out" | grep -qF "$qtline"; then
        echo "FAIL: $what under $locale: status $status:"
        sed 's/^/    /' "$work/out"
        failures=$((failures + 1))
        return
    fi
    echo "$what under $locale: status 1, $(head -n 1 "$work/out")"
}

# A Wayland session without Qt's Wayland plugin: a copy of the program whose qt.conf sends
# Qt to a plugin folder that has every platform plugin but Wayland's.
mkdir -p "$work/copy" "$work/nowayland/platforms"
cp "$program" "$work/copy/pikodane"
for plugin in "$plugins"/platforms/*; do
    case ${plugin##*/} in *wayland*) ;; *) ln -s "$plugin" "$work/nowayland/platforms/" ;; esac
done
printf '[Paths]\nPlugins=%s\n' "$work/nowayland" >"$work/copy/qt.conf"
for locale in ja_JP.UTF-8 C.UTF-8; do
    for platform in "" wayland; do
        check_plugin "Wayland session without Qt's Wayland plugin${platform:+ (asked for)}" \
            "$locale" "Wayland 用の Qt のプラグインがないため、起動できませんでした。" \
            "Debian では、パッケージ qt6-wayland をインストールしてください。" \
            'Could not find the Qt platform plugin "wayland"' WAYLAND_DISPLAY=wayland-0 \
            ${platform:+QT_QPA_PLATFORM=$platform}
    done
done
# No platform plugin at all, where a display is named: Qt's plugins are missing.
printf '[Paths]\nPlugins=%s\n' "$work/none" >"$work/copy/qt.conf"
for locale in ja_JP.UTF-8 C.UTF-8; do
    check_plugin "no platform plugins" "$locale" \
        "Qt の画面用のプラグイン「xcb」が見つからないため、起動できませんでした。" \
        "探したフォルダー：$work/none/platforms" \
        'Could not find the Qt platform plugin "xcb"' DISPLAY=":$dead"
done

# Without Qt's Japanese catalog: a copy of the program whose qt.conf sends Qt to look for
# its translations in a folder that does not exist.
printf '[Paths]\nPlugins=%s\nTranslations=%s\n' "$plugins" "$work/none" >"$work/copy/qt.conf"
for locale in ja_JP.UTF-8 C.UTF-8; do
    (cd "$work" && LANG="$locale" LC_ALL="" QT_QPA_PLATFORM=offscreen timeout 3 "$work/copy/pikodane") \
        >"$work/out" 2>&1 </dev/null || true
    english=$(grep -c "^pikodane: Qt's Japanese catalog" "$work/out" || true)
    case $locale in ja*) wanted=0 ;; *) wanted=1 ;; esac
    if ! grep -q '^pikodane: Qt の日本語の訳（qtbase_ja.qm）が見つからないため' "$work/out" ||
        ! grep -q "^pikodane: 探したフォルダー：$work/none\$" "$work/out" ||
        [ "$english" -ne "$wanted" ]; then
        echo "FAIL: no catalog under $locale:"
        sed 's/^/    /' "$work/out"
        failures=$((failures + 1))
    else
        echo "no catalog under $locale: $(grep -m1 '日本語の訳' "$work/out")"
    fi
done
# Qt's own catalog alone, as the zip and the installer ship it: no warning.
mkdir "$work/qtbase"
cp "$translations/qtbase_ja.qm" "$work/qtbase/"
printf '[Paths]\nPlugins=%s\nTranslations=%s\n' "$plugins" "$work/qtbase" >"$work/copy/qt.conf"
(cd "$work" && LANG=ja_JP.UTF-8 LC_ALL="" QT_QPA_PLATFORM=offscreen timeout 3 "$work/copy/pikodane") \
    >"$work/out" 2>&1 </dev/null || true
if grep -q '日本語の訳' "$work/out"; then
    echo "FAIL: qtbase_ja.qm alone is not enough:"
    sed 's/^/    /' "$work/out"
    failures=$((failures + 1))
else
    echo "qtbase_ja.qm alone: no warning"
fi
[ ! -e "$work/seve.txt" ] || { echo "FAIL: a log was written"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ]
