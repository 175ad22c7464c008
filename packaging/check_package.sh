#!/usr/bin/env bash
# check_package.sh <deb>: what a user installing the package gets. The listed files are there,
# the user's guides among them with every picture they show, the copyright file is DEP-5 with
# the text of each licence it names, MIT as in LICENSE for the program's own files, lintian
# finds no error (and no warning about the copyright file), the menu entry and the AppStream
# data validate without a remark, and the unpacked program starts from the menu entry's
# command and shows the package's version.
set -euo pipefail
deb=$1
source_dir=$(cd "$(dirname "$0")/.." && pwd)
docs=./usr/share/doc/tekurichat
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
        "$docs/copyright" "$docs/changelog.gz" "$docs/guide.ja.md" "$docs/guide.en.md" \
        "$share/man/man1/tekurichat.1.gz"; do
        grep -qxF "$path" <<<"$listing" || fail "$path is not in the package"
    done
    echo "files: all $(grep -c . <<<"$listing") entries listed, the expected ones among them"
}

check_depends() {
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    for needed in fonts-ipafont-gothic libqt6widgets6 libqt6network6 libqt6sql6-sqlite libqt6keychain1 \
        libsecret-1-0; do
        grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
    done
    echo "depends: $depends"
}

check_lintian() {
    echo "lintian:"
    lintian --info --display-info --fail-on error "$deb" || fail "lintian reports errors"
    lintian --check-part debian/copyright --info --fail-on error,warning "$deb" ||
        fail "lintian finds fault with the copyright file"
}

# The documents in the package; every file a guide links to is there beside it, and the
# manual page names both guides.
check_docs() {
    local root=$1 listing guide target manual shown=0
    listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
    for guide in "$root/$docs"/*.md; do
        while read -r target; do
            grep -qxF "$docs/$target" <<<"$listing" ||
                fail "$(basename "$guide") shows $target, which is not in the package"
            shown=$((shown + 1))
        done < <(grep -oE '\]\([^)#:]+\)' "$guide" | sed 's/^](//; s/)$//' | sort -u)
    done
    echo "docs in $docs: $(grep -F "$docs/" <<<"$listing" | grep -v '/$' | sed "s|^$docs/||" |
        paste -sd ' ')"
    echo "docs: the guides' $shown links to files beside them all lead into the package"
    manual=$(zcat "$root/usr/share/man/man1/tekurichat.1.gz")
    for guide in guide.ja.md guide.en.md; do
        grep -qF "${docs#.}/$guide" <<<"$manual" || fail "the manual page does not name $guide"
    done
}

check_copyright() {
    local root=$1
    "$source_dir/packaging/check_copyright.py" "$root/$docs/copyright" "$source_dir/LICENSE" ||
        fail "the copyright file is not as it should be"
}

# The validators' hints count too: a remark left in is a fault some desktop shows.
check_metadata() {
    local root=$1 id=$2 remarks
    remarks=$(desktop-file-validate "$root/usr/share/applications/$id.desktop") ||
        fail "desktop-file-validate: $remarks"
    [ -z "$remarks" ] || fail "desktop-file-validate: $remarks"
    echo "desktop entry: valid, no remarks"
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
check_docs "$work/root"
check_copyright "$work/root"
check_metadata "$work/root" "$id"
check_start "$work/root" "$id"
