#!/usr/bin/env bash
# Runs a Windows program under Wine on a virtual X display of its own, in a Wine
# prefix started on that display (a prefix whose Wine desktop was started
# without a display cannot create windows), with Wine told that the display has
# no window manager (wine_window_manager.sh).
# Usage: under_xvfb.sh WINEPREFIX PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../../tools/xvfb_session.sh"
source "$here/../../tools/wine_session.sh"
source "$here/wine_window_manager.sh"
prefix=$(realpath -m "${1:?Wine prefix}")
shift
work=$(mktemp -d)
cleanup() {
  stop_wine
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work"
start_wine "$prefix"
wine_window_manager none
wine "$@"
