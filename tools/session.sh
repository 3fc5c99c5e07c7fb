# Sourced by every script that runs programs on a virtual X display or under
# Wine: the one place that starts such a session, waits for it and cleans up
# after it. It brings the display's part (tools/xvfb_session.sh: start_xvfb,
# stop_xvfb, wait_for_window) and Wine's (tools/wine_session.sh: start_wine,
# stop_wine, wine_window_manager, windows_path), and:
#   open_session   makes a scratch directory, SESSION_DIR, and arranges that
#                  when the script exits, however it exits, everything the
#                  session started ends and its files go: the processes whose
#                  ids the script adds to SESSION_PIDS, Wine, Xvfb, the scratch
#                  directory and the paths the script adds to SESSION_REMOVE.

_session_here=$(dirname "${BASH_SOURCE[0]}")
source "$_session_here/xvfb_session.sh"
source "$_session_here/wine_session.sh"

open_session() {
  SESSION_DIR=$(mktemp -d)
  SESSION_PIDS=()
  SESSION_REMOVE=()
  trap close_session EXIT
}

close_session() {
  local pid
  for pid in "${SESSION_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  stop_wine
  stop_xvfb
  wait 2>/dev/null || true
  rm -rf "$SESSION_DIR" "${SESSION_REMOVE[@]}"
}
