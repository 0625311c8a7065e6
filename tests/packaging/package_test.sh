#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 pikodane developers
# SPDX-License-Identifier: MIT
# Builds the Debian package from the build tree and checks its files and control fields.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/pikodane_*.deb)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The files: the program, its desktop entry and its icons, under /usr.
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/files"
for wanted in /usr/bin/pikodane \
              /usr/share/applications/pikodane.desktop \
              /usr/share/icons/hicolor/scalable/apps/pikodane.svg \
              /usr/share/icons/hicolor/48x48/apps/pikodane.png; do
    grep -qx "$wanted" "$work/files" || fail "$wanted is not in the package"
done
grep -vE '^/usr(/|$)' "$work/files" | grep . && fail "files outside /usr"

# The control fields: shared-library dependencies found by dpkg-shlibdeps, fonts and
# input methods recommended.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = pikodane ] || fail "Package is $(field Package)"
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6; do
    field Depends | grep -q "$lib" || fail "Depends lacks $lib: $(field Depends)"
done
[ "$(field Recommends)" = "fonts-ipafont-gothic | fonts-noto-cjk, fcitx5-frontend-qt6 | ibus" ] ||
    fail "Recommends is '$(field Recommends)'"
[ -n "$(field Description)" ] || fail "no Description"

# The desktop entry is valid and names the icon that the package installs.
dpkg-deb -x "$deb" "$work/root"
entry="$work/root/usr/share/applications/pikodane.desktop"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "desktop-file-validate"
fi
grep -qx 'Icon=pikodane' "$entry" || fail "Icon"
grep -qx 'Exec=pikodane' "$entry" || fail "Exec"
grep -q '^Comment\[ja\]=' "$entry" || fail "no Japanese comment"
identify_size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' \
    "$work/root/usr/share/icons/hicolor/48x48/apps/pikodane.png")
[ "$identify_size" = "48 48" ] || fail "48x48 icon is $identify_size"

[ "$failures" -eq 0 ] || exit 1
echo "package $(basename "$deb") checked"
