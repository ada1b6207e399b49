#!/usr/bin/env bash
# Under a window manager that frames the window (openbox), the window comes
# back where it was: started, moved, quit, and started again four times, it
# is at the same place each time. Run inside an X server of its own.
set -euo pipefail
kelvo=$1
home=$(mktemp -d)
trap 'rm -rf "$home"; kill $wm 2>/dev/null || true' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share
export QT_QPA_PLATFORM=xcb
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
places=()
for i in 1 2 3 4 5; do
    "$kelvo" >/dev/null 2>&1 &
    pid=$!
    wid=$(xdotool search --sync --onlyvisible --pid "$pid" | tail -1)
    sleep 0.5
    if [ "$i" = 1 ]; then
        xdotool windowmove --sync "$wid" 300 200
        sleep 0.5
    fi
    places+=("$(xdotool getwindowgeometry "$wid" | sed -n 's/ *Position: \([0-9,]*\).*/\1/p')")
    xdotool windowactivate --sync "$wid" key alt+F4
    wait "$pid"
done
echo "places: ${places[*]}"
for p in "${places[@]}"; do
    if [ "$p" != "${places[0]}" ]; then
        echo "FAIL: the window moved between starts" >&2
        exit 1
    fi
done
