#!/usr/bin/env bash
# Runs a command under openbox, a window manager that frames and places the
# windows as a desktop's does. Run inside an X server of its own.
set -euo pipefail
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
sleep 1
"$@"
