#!/usr/bin/env bash
# keyring_session.sh MODE TEST "FUNCTIONS" ["FUNCTIONS" ...]: runs the test once per list of
# test functions, each run a new process, in a throwaway home, on a desktop of MODE:
#   keyring  a private session bus with gnome-keyring's Secret Service, unlocked
#   bus      a private session bus where no keyring answers (nothing can be started on it)
#   none     no session bus at all
# The user's own bus and keyring are never reached: every folder the keyring or the program
# could write into lies in the throwaway home, which the test finds in TEKURI_TEST_HOME.
set -euo pipefail
self=$(realpath "$0")
mode=$1
test=$(realpath "$2")
shift 2

inner() {
    local daemon status=0 run
    if [ "$mode" = keyring ]; then
        printf '%s' "keyring-unlock" |
            gnome-keyring-daemon --foreground --unlock --components=secrets \
                >"$TEKURI_TEST_HOME/keyring.log" 2>&1 &
        daemon=$!
        for _ in $(seq 100); do
            dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
                org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
                grep -q 'boolean true' && break
            sleep 0.1
        done
    fi
    for run in "$@"; do
        # shellcheck disable=SC2086 # each list is split into its test functions
        "$test" $run || status=1
    done
    if [ -n "${daemon:-}" ]; then
        kill "$daemon" 2>/dev/null || true
        wait "$daemon" 2>/dev/null || true
    fi
    return "$status"
}

if [ "$mode" = inner ]; then
    mode=$KEYRING_MODE
    inner "$@"
    exit
fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home/.config" "$root/home/.local/share" "$root/home/.cache" "$root/run"
chmod 700 "$root/run"
cd "$root/home"
# No desktop to guess a keyring from, and none to start a bus for one.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS XDG_CURRENT_DESKTOP DESKTOP_SESSION \
    GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION KDE_SESSION_VERSION QTKEYCHAIN_BACKEND
export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share \
    XDG_CACHE_HOME=$root/home/.cache XDG_RUNTIME_DIR=$root/run TEKURI_TEST_HOME=$root \
    KEYRING_MODE=$mode

if [ "$mode" = none ]; then
    inner "$@"
    exit
fi
# The bus of this run alone: it starts no service on demand, so no keyring but the one
# started here ever answers.
cat >"$root/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$root/run</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
timeout 100 dbus-run-session --config-file="$root/bus.conf" -- "$self" inner "$test" "$@"
