#!/usr/bin/env bash
# check_package.sh <deb>: what a user installing the package gets. The listed files are there,
# lintian finds no error, the menu entry and the AppStream data validate, and the unpacked
# program starts from the menu entry's command and shows the package's version.
set -euo pipefail
deb=$1
work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "check_package: $*" >&2
    exit 1
}

check_listing() {
    local listing id=$1 path share=./usr/share
    listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
    for path in ./usr/bin/tekurichat "$share/applications/$id.desktop" \
        "$share/metainfo/$id.metainfo.xml" \
        "$share"/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/tekurichat.png \
        "$share/icons/hicolor/scalable/apps/tekurichat.svg" \
        "$share/doc/tekurichat/copyright" "$share/doc/tekurichat/changelog.gz" \
        "$share/man/man1/tekurichat.1.gz"; do
        grep -qxF "$path" <<<"$listing" || fail "$path is not in the package"
    done
    echo "files: all $(grep -c . <<<"$listing") entries listed, the expected ones among them"
}

check_depends() {
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    for needed in fonts-ipafont-gothic libqt6widgets6 libqt6network6 libqt6sql6-sqlite libsecret-1-0; do
        grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
    done
    echo "depends: $depends"
}

check_lintian() {
    echo "lintian:"
    lintian --info --display-info --fail-on error "$deb" || fail "lintian reports errors"
}

check_metadata() {
    local root=$1 id=$2
    desktop-file-validate "$root/usr/share/applications/$id.desktop"
    appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
}

# Starts the menu entry's command with the unpacked usr/bin first on PATH on a private X
# screen and waits for the connection window with the package's version in its title.
check_start() {
    local root=$1 id=$2 command title
    command=$(grep -m1 '^Exec=' "$root/usr/share/applications/$id.desktop" | cut -d= -f2-)
    title="テクリチャット接続画面　バージョン$(dpkg-deb -f "$deb" Version)"
    mkdir -p "$work/home"
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 50); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
    # shellcheck disable=SC2086 # the command is split as a desktop would split it
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" PATH="$root/usr/bin:$PATH" \
        $command >"$work/program.log" 2>&1 &
    program_pid=$!
    timeout 15 xdotool search --sync --onlyvisible --name "^$title\$" >/dev/null ||
        fail "\"$command\" showed no window \"$title\"; output: $(cat "$work/program.log")"
    echo "start: \"$command\" shows \"$title\""
}

id=$(dpkg-deb -c "$deb" | grep -o 'usr/share/metainfo/.*\.metainfo\.xml' | sed 's|.*/||; s|\.metainfo\.xml$||')
[ -n "$id" ] || fail "no AppStream data in the package"
check_listing "$id"
check_depends
check_lintian
dpkg-deb -x "$deb" "$work/root"
check_metadata "$work/root" "$id"
check_start "$work/root" "$id"
