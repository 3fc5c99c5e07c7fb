#!/usr/bin/env bash
# Runs a Windows program under Wine on a virtual X display of its own, in a Wine
# prefix started on that display (a prefix whose Wine desktop was started
# without a display cannot create windows), with Wine told that the display has
# no window manager.
# Usage: under_xvfb.sh WINEPREFIX PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
source "$(dirname "$(realpath "$0")")/../../tools/session.sh"
prefix=$(realpath -m "${1:?Wine prefix}")
shift
open_session
start_xvfb "$SESSION_DIR"
start_wine "$prefix"
wine_window_manager none
wine "$@"
