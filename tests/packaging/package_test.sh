#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 pikodane developers
# SPDX-License-Identifier: MIT
# Builds the Debian package from the build tree and checks its files, its control fields,
# that lintian and appstreamcli find nothing to say, and that the package build stops
# when a tool it needs is missing. Also checks what `cmake --install` puts in place.
#   package_test.sh BUILD_DIR SOURCE_DIR
# Exits 77 (skipped) when lintian or appstreamcli is not installed.
set -euo pipefail
build=$1
source_dir=$2
for tool in lintian appstreamcli; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Built under umask 002, Debian's default for an ordinary user (root has 022): the
# package's modes must not depend on who builds it.
(umask 002 && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/pikodane_*.deb)
metainfo=usr/share/metainfo/io.github.pikodane.pikodane.metainfo.xml

# The files: the program and its manual pages, the desktop entry, icons and metainfo,
# the sample history, the changelog and the copyright, all under /usr.
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/files"
for wanted in /usr/bin/pikodane \
              /usr/share/man/man1/pikodane.1.gz \
              /usr/share/man/ja/man1/pikodane.1.gz \
              /usr/share/applications/pikodane.desktop \
              /usr/share/icons/hicolor/scalable/apps/pikodane.svg \
              /usr/share/icons/hicolor/48x48/apps/pikodane.png \
              /$metainfo \
              /usr/share/pikodane/zenhonsuji.csv \
              /usr/share/doc/pikodane/changelog.gz \
              /usr/share/doc/pikodane/copyright; do
    grep -qx "$wanted" "$work/files" || fail "$wanted is not in the package"
done
grep -vE '^/usr(/|$)' "$work/files" | grep . && fail "files outside /usr"

# Folders are rwxr-xr-x, the program rwxr-xr-x and every other file rw-r--r--, all
# owned by root, whatever the umask of the build.
dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' >"$work/modes"
while read -r mode owner path; do
    case "$path" in
        */) wanted=drwxr-xr-x ;;
        ./usr/bin/pikodane) wanted=-rwxr-xr-x ;;
        *) wanted=-rw-r--r-- ;;
    esac
    [ "$mode" = "$wanted" ] || fail "$path is $mode, not $wanted"
    [ "$owner" = root/root ] || fail "$path is owned by $owner"
done <"$work/modes"

# lintian, Debian's package checker, has nothing to say: no error, no warning. As root
# it adds a line about itself, not about the package.
lintian "$deb" 2>&1 | grep -vx 'running with root privileges is not recommended!' \
    >"$work/lintian.log" || true
[ -s "$work/lintian.log" ] && { cat "$work/lintian.log"; fail "lintian"; }

# The control fields: a Japanese font and the shared libraries that dpkg-shlibdeps found
# in Depends; input methods and Qt's Wayland plugin recommended.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = pikodane ] || fail "Package is $(field Package)"
depends=$(field Depends)
fonts="fonts-ipafont-gothic | fonts-vlgothic | fonts-noto-cjk | fonts-japanese-gothic"
case ", $depends," in *", $fonts,"*) ;; *) fail "Depends lacks '$fonts': $depends" ;; esac
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6 qt6-translations-l10n; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
[ "$(field Recommends)" = "fcitx5-frontend-qt6 | ibus, qt6-wayland" ] ||
    fail "Recommends is '$(field Recommends)'"

dpkg-deb -x "$deb" "$work/root"
root=$work/root

# The copyright file is in Debian's machine-readable format and carries the same licence
# text as LICENSE.
copyright=$root/usr/share/doc/pikodane/copyright
head -n 1 "$copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright is not in the machine-readable format"
awk '/^License: MIT$/ { text = ""; next } { text = text $0 "\n" } END { printf "%s", text }' \
    "$copyright" | sed 's/^ //; s/^\.$//' >"$work/licence"
sed '1,/^SOFTWARE\|^Permission/{/^Permission/!d}' "$source_dir/LICENSE" >"$work/LICENSE.body"
diff -u "$work/LICENSE.body" "$work/licence" || fail "the licence text differs from LICENSE"

# The sample history is the example of the source tree, byte for byte.
cmp "$source_dir/example/data/zenhonsuji.csv" "$root/usr/share/pikodane/zenhonsuji.csv" ||
    fail "the sample history differs from example/data/zenhonsuji.csv"

# The AppStream metainfo is valid alone and with the desktop entry it names. It names its
# developer with <developer_name>, which every software centre reads; AppStream 1.0
# (Debian 13) would have <developer id=...><name>, which AppStream 0.16 (Debian 12) does not
# know, so the two notes of 1.0 about it are let through, and only they.
check_appstream() {
    local what=$1
    shift
    appstreamcli "$@" --no-net --pedantic >"$work/appstream.log" 2>&1 || true
    grep -vE 'Validation was successful|^ *I: [^ ]+: (developer-name-tag-deprecated|developer-info-missing)$' \
        "$work/appstream.log" | grep -E '^ *[EWIP]: |[Ff]ailed' &&
        fail "appstreamcli $1 on $what"
    return 0
}
check_appstream "the package's metainfo" validate "$root/$metainfo"
check_appstream "the package" validate-tree "$root"

# The desktop entry is valid and names the icon that the package installs.
entry="$root/usr/share/applications/pikodane.desktop"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "desktop-file-validate"
fi
grep -qx 'Icon=pikodane' "$entry" || fail "Icon"
grep -qx 'Exec=pikodane' "$entry" || fail "Exec"
grep -q '^Comment\[ja\]=' "$entry" || fail "no Japanese comment"
identify_size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' \
    "$root/usr/share/icons/hicolor/48x48/apps/pikodane.png")
[ "$identify_size" = "48 48" ] || fail "48x48 icon is $identify_size"

# cmake --install puts the metainfo and the sample history in place too.
cmake --install "$build" --prefix "$work/installed" >/dev/null
for wanted in "$metainfo" usr/share/pikodane/zenhonsuji.csv; do
    [ -f "$work/installed/${wanted#usr/}" ] || fail "cmake --install lacks ${wanted#usr/}"
done

# Without dpkg-shlibdeps or without file, the package build stops, names what to install
# and leaves no package behind. The tools are hidden from cpack by a PATH that has every
# other program and by ignoring the system's program folders.
hide_and_build() {
    local hidden=$1 dir bin="$work/bin-$1" out="$work/without-$1"
    mkdir -p "$bin" "$out"
    IFS=: read -ra dirs <<<"$PATH"
    for dir in "${dirs[@]}"; do
        for program in "$dir"/*; do
            [ -e "$program" ] || continue # an empty folder
            local name=${program##*/}
            [ "$name" = "$hidden" ] || [ -e "$bin/$name" ] || ln -s "$program" "$bin/$name"
        done
    done
    local status=0 ignore
    ignore=$(printf '%s;' "${dirs[@]}" /usr/local/bin /usr/bin /bin /usr/sbin /sbin)
    PATH=$bin cpack -D "CMAKE_IGNORE_PATH=$ignore" --config "$build/CPackConfig.cmake" -G DEB \
        -B "$out" >"$out.log" 2>&1 || status=$?
    [ "$status" -ne 0 ] || fail "without $hidden, cpack succeeded"
    ls "$out"/*.deb >/dev/null 2>&1 && fail "without $hidden, cpack left $(ls "$out"/*.deb)"
    grep -q "needs $hidden (package $2)" "$out.log" ||
        { cat "$out.log"; fail "without $hidden, cpack does not say to install $2"; }
}
hide_and_build dpkg-shlibdeps dpkg-dev
hide_and_build file file

[ "$failures" -eq 0 ] || exit 1
echo "package $(basename "$deb") checked"
