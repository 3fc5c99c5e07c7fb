# The virtual X display of a session (sourced through tools/session.sh).
#   start_xvfb DIR          starts Xvfb on a free display (of XVFB_SCREEN, by
#                           default 1024x768x24), waits until it takes clients,
#                           exports DISPLAY and leaves its process id in
#                           XVFB_PID; DIR is a scratch directory.
#   stop_xvfb               ends that Xvfb, if one was started.
#   wait_for_window TITLE [SECONDS]
#                           prints the id of the first visible window whose
#                           title matches the regular expression TITLE, waiting
#                           up to SECONDS (30) for it; fails when none comes.

start_xvfb() {
  local dir=$1
  Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
  XVFB_PID=$!
  local _
  for _ in $(seq 200); do
    [ -s "$dir/display" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || { cat "$dir/xvfb.log" >&2; return 1; }
    sleep 0.05
  done
  [ -s "$dir/display" ] || { echo "Xvfb did not start" >&2; return 1; }
  DISPLAY=":$(cat "$dir/display")"
  export DISPLAY
  # The window talks X11 here, whatever the session around it is.
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
}

stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] || return 0
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
}

# A search fails outright when some other window vanishes while xdotool walks
# the tree: then it searches again.
wait_for_window() {
  local title=$1 seconds=${2:-30} found _
  for _ in $(seq 5); do
    found=$(timeout "$seconds" xdotool search --sync --onlyvisible --name "$title" 2>/dev/null |
      head -n 1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.2
  done
  echo "no window titled $title" >&2
  return 1
}
