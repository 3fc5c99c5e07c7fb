#!/usr/bin/env bash
# Starts the Windows window TransVestranoBrivo.exe by itself under Wine, on a
# virtual X display, and saves a PNG picture of it.
# Usage: tools/window_screenshot_windows.sh TransVestranoBrivo.exe OUTPUT.png
# The Wine prefix is build/windows/wineprefix-x11, the one of the launch test
# (created on first use, about 20 s); TVB_WINEPREFIX names another.
# Needs the packages wine, xvfb, xdotool, x11-apps (xwd) and netpbm.
set -euo pipefail
program=$(realpath "${1:?program TransVestranoBrivo.exe}")
output=${2:?output PNG file}
here=$(dirname "$(realpath "$0")")
source "$here/xvfb_session.sh"
source "$here/wine_session.sh"
prefix=${TVB_WINEPREFIX:-$here/../build/windows/wineprefix-x11}

work=$(mktemp -d)
cleanup() {
  stop_wine
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work"
start_wine "$(realpath -m "$prefix")"
# A copy in a scratch folder with an empty table directory: whatever the
# window writes stays there.
mkdir "$work/VTEMP"
cp "$program" "$work/TransVestranoBrivo.exe"
VTEMP_DIR="Z:${work//\//\\}\\VTEMP" wine "$work/TransVestranoBrivo.exe" </dev/null >/dev/null 2>&1 &
window=$(timeout 60 xdotool search --sync --onlyvisible \
  --name '^Exportar e importar datos entre Vestrano y Brivo' | head -n 1)
sleep 1  # let the first painting finish
xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng >"$output"
echo "$output"
