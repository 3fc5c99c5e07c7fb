# Sourced by scripts that run the Windows programs under Wine.
#   start_wine PREFIX  uses the Wine prefix PREFIX (an absolute path, created on
#                      first use, which takes 10 to 20 s), exports WINEPREFIX,
#                      WINEDEBUG and WINEDLLOVERRIDES, and starts a wineserver
#                      for it that lives until stop_wine.
#   stop_wine          ends every Wine process of that prefix and its wineserver.
# Console programs need no display. Windowed ones need an X display: source
# tools/xvfb_session.sh as well and call start_xvfb before start_wine, or
# CreateWindow fails. Wine's desktop starts with the prefix's services and
# keeps the display it found then, so windowed programs want a prefix of their
# own, never one that a console session started without a display.
#
# The wineserver is started here, detached, with its output thrown away: a
# wineserver that the first Wine program starts by itself inherits that
# program's standard output and error, and a caller reading them to their end
# (ctest, a pipe, $(...)) would wait for it forever.

start_wine() {
  local prefix=${1:?Wine prefix directory}
  case $prefix in
    /*) ;;
    *) prefix=$PWD/$prefix ;;
  esac
  export WINEPREFIX=$prefix
  export WINEDEBUG=-all
  # No .NET nor Gecko: their installers would ask on first use.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  # One creator at a time: two scripts may share a prefix. Nothing that Wine
  # starts may keep the lock's descriptor, or the lock would outlive this.
  (
    flock 9
    _wine_server_start 9>&- || exit 1
    # Creates the prefix when missing, and starts Wine's own services here,
    # with their output thrown away too, before any program of the caller's
    # starts them with the caller's output.
    local update=()
    [ -f "$WINEPREFIX/.update-timestamp" ] || update=(-u)
    wineboot "${update[@]}" </dev/null >/dev/null 2>&1 9>&- || {
      echo "wineboot could not start the Wine prefix $WINEPREFIX" >&2
      exit 1
    }
  ) 9>"$WINEPREFIX.lock"
}

_wine_server_start() {
  setsid wineserver -p </dev/null >/dev/null 2>&1 &
}

stop_wine() {
  [ -n "${WINEPREFIX:-}" ] || return 0
  wineserver -k </dev/null >/dev/null 2>&1 || true
}
