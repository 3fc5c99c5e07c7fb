#!/usr/bin/env bash
# Starts the window TransVestranoBrivo under Xvfb and saves a PNG picture of it.
# Usage: tools/window_screenshot.sh PROGRAM OUTPUT.png
# Needs the packages xvfb, xdotool, x11-apps (xwd) and netpbm.
set -euo pipefail
program=$(realpath "${1:?program TransVestranoBrivo}")
output=${2:?output PNG file}
source "$(dirname "$(realpath "$0")")/session.sh"

open_session
start_xvfb "$SESSION_DIR"
VTEMP_DIR="$SESSION_DIR" "$program" &
SESSION_PIDS+=($!)
window=$(wait_for_window '^Exportar e importar datos')
sleep 1  # let the first painting finish
xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng >"$output"
echo "$output"
