#!/usr/bin/env bash
# tools/screenshots.sh <build folder> <server port> <output folder> <locale>: the screenshots
# of one guide, the clients run with LANG=<locale> (C.UTF-8 for Japanese, en_US.UTF-8).
# Runs on the desktop DISPLAY names (./dev screenshots gives it a private Xvfb with openbox
# and a loopback server on the port): ann and bob join #tekuri_guide, draw and send, and
# the windows and menus are photographed into the output folder as small PNG files.
set -euo pipefail

BUILD_DIR=$1
PORT=$2
OUT=$3
LOCALE=$4
WORK=$BUILD_DIR/screenshots
# The connection window's title in either language.
SOCK_TITLE='接続画面|Connection'
# Longer than the canvas's 20 ms sampling tick, so that every point of a stroke counts.
MOVE_PAUSE=0.045
CLIENT_PIDS=()
trap 'kill "${CLIENT_PIDS[@]}" 2>/dev/null' EXIT

# The top-left screen pixel of a window's client area: "X Y".
window_origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        END {print x, y}'
}

# The first visible window of the process whose title matches, waiting for it. Polled:
# xdotool gives up on the whole search when a window vanishes while it looks.
wait_window() {
    local found
    for _ in $(seq 150); do
        found=$(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null |
            head -n 1 || true)
        [ -n "$found" ] && break
        sleep 0.1
    done
    echo "$found"
}

# Starts a client from a fresh folder of its own, its settings filled in.
start_client() {
    local nick=$1 dir=$WORK/$1
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$BUILD_DIR/tekurichat" "$dir/"
    printf '[settei]\r\nSERVER=localhost\r\nPORT=%s\r\nNICK=%s\r\nCHANNEL=guide\r\nSAVE=0\r\nBETWEEN=1\r\n' \
        "$PORT" "$nick" >"$dir/settei.ini"
    env -u LC_ALL -u LC_MESSAGES LANG="$LOCALE" "$dir/tekurichat" >"$WORK/$nick.log" 2>&1 &
    CLIENT_PIDS+=($!)
}

# Places the connection window at x, y and presses 接続 (Connect); prints the main window.
connect() {
    local pid=$1 x=$2 y=$3 window
    window=$(wait_window "$pid" "$SOCK_TITLE")
    xdotool windowmove --sync "$window" "$x" "$y"
    xdotool windowactivate --sync "$window" key Return
    wait_window "$pid" '^#tekuri_guide - '
}

# A stroke through canvas points "x,y ..." of the main window, paced like a hand.
stroke() {
    local window=$1 origin left top chain=() point first=1
    shift
    origin=$(window_origin "$window")
    # The canvas lies 2 pixels right of the client area's edge, below three views.
    left=$((${origin% *} + 2))
    top=$((${origin#* } + 392))
    for point in "$@"; do
        chain+=(mousemove $((left + ${point%,*})) $((top + ${point#*,})) sleep "$MOVE_PAUSE")
        if [ "$first" = 1 ]; then
            chain+=(mousedown 1)
            first=0
        fi
    done
    xdotool "${chain[@]}" mouseup 1
}

# Picks the entry of the canvas menu that many Down presses from its top, the menu opened at
# canvas point x, y (the lower edge by default).
canvas_menu() {
    local window=$1 downs=$2 x=${3:-130} y=${4:-120} origin keys=()
    origin=$(window_origin "$window")
    xdotool mousemove $((${origin% *} + 2 + x)) $((${origin#* } + 392 + y)) click 3
    sleep 0.5
    for _ in $(seq "$downs"); do keys+=(Down); done
    xdotool key --delay 40 "${keys[@]}" Return
}

# Points on a circle: centre x, y and radius r.
circle() {
    awk -v x="$1" -v y="$2" -v r="$3" 'BEGIN {
        for (i = 0; i <= 24; i++)
            printf "%d,%d ", x + r * cos(i * 3.14159 / 12), y + r * sin(i * 3.14159 / 12) }'
}

# A window's place on the screen, its decorations included: "left top right bottom".
frame_rect() {
    local origin size extents
    origin=$(window_origin "$1")
    size=$(xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
    # Left, right, top, bottom; pop-up menus have none.
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | grep -o '[0-9, ]*$' | tr -d ',' || true)
    read -r el er et eb <<<"${extents:-0 0 0 0}"
    echo $((${origin% *} - el)) $((${origin#* } - et)) \
        $((${origin% *} + ${size% *} + er)) $((${origin#* } + ${size#* } + eb))
}

# Every visible window of the process (a main window and its open menus), as one picture.
shoot() {
    local pid=$1 name=$2 window left=100000 top=100000 right=0 bottom=0 l t r b
    for window in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true); do
        read -r l t r b <<<"$(frame_rect "$window")"
        left=$((l < left ? l : left))
        top=$((t < top ? t : top))
        right=$((r > right ? r : right))
        bottom=$((b > bottom ? b : bottom))
    done
    import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" "$WORK/shot.png"
    save_png "$WORK/shot.png" "$OUT/$name"
}

save_png() {
    convert "$1" -strip -colors 96 "PNG8:$2"
}

draw_house() {
    local window=$1
    stroke "$window" 40,110 40,70 100,70 100,110 40,110
    stroke "$window" 32,74 70,40 108,74
    stroke "$window" 62,110 62,88 78,88 78,110
    canvas_menu "$window" 4 # あか
    # shellcheck disable=SC2046
    stroke "$window" $(circle 190 45 18)
    # 文字入力 from the menu opened where the text goes.
    canvas_menu "$window" 1 150 90
    sleep 0.3
    xdotool type --delay 60 'Hello!'
    xdotool key Return
}

draw_cat() {
    local window=$1
    canvas_menu "$window" 3 # あお
    # shellcheck disable=SC2046
    stroke "$window" $(circle 128 70 32)
    stroke "$window" 102,52 106,26 120,40
    stroke "$window" 136,40 150,26 154,52
    stroke "$window" 112,66 114,66
    stroke "$window" 142,66 144,66
    stroke "$window" 120,84 128,90 136,84
}

main() {
    mkdir -p "$WORK" "$OUT"
    start_client ann
    local ann_pid=${CLIENT_PIDS[-1]}
    start_client bob
    local bob_pid=${CLIENT_PIDS[-1]}
    local ann_sock bob_sock ann bob
    ann_sock=$(wait_window "$ann_pid" "$SOCK_TITLE")
    bob_sock=$(wait_window "$bob_pid" "$SOCK_TITLE")
    xdotool windowmove --sync "$ann_sock" 40 60
    xdotool windowactivate --sync "$ann_sock"
    sleep 0.5
    shoot "$ann_pid" connection.png

    ann=$(connect "$ann_pid" 40 60)
    bob=$(connect "$bob_pid" 560 60)
    sleep 1
    xdotool windowactivate --sync "$ann"
    draw_house "$ann"
    xdotool key Return
    xdotool windowactivate --sync "$bob"
    draw_cat "$bob"
    # ann's picture goes out a line a second.
    sleep 8
    shoot "$bob_pid" main.png

    # The first picture of a short history shows in the top view.
    local origin
    origin=$(window_origin "$bob")
    import -window root -crop "256x128+$((${origin% *} + 2))+${origin#* }" "$WORK/shot.png"
    save_png "$WORK/shot.png" "$OUT/received.png"

    xdotool windowactivate --sync "$bob"
    xdotool mousemove $((${origin% *} + 150)) $((${origin#* } + 392 + 40)) click 3
    sleep 0.5
    shoot "$bob_pid" canvas-menu.png
    xdotool key Escape

    # Right of the canvas, above the buttons; 参加者一覧 opened.
    xdotool mousemove $((${origin% *} + 272)) $((${origin#* } + 392 + 30)) click 3
    sleep 0.5
    xdotool key Down Down Right
    sleep 0.5
    shoot "$bob_pid" window-menu.png
    xdotool key Escape Escape
}

main
