# Wine in a session (sourced through tools/session.sh, or alone by scripts that
# run only console programs).
#   start_wine PREFIX  uses the Wine prefix PREFIX (an absolute path, created on
#                      first use, which takes 10 to 20 s), exports WINEPREFIX,
#                      WINEDEBUG and WINEDLLOVERRIDES, and starts a wineserver
#                      for it that lives until stop_wine.
#   stop_wine          ends every Wine process of the prefix that start_wine
#                      started, and its wineserver; nothing when this script
#                      started none (a prefix it only inherited is left alone).
#   wine_window_manager none|wait
#                      tells Wine that the display has no window manager (the
#                      tests), or lets it wait for one, as a new prefix does.
#   windows_path PATH  PATH as a Windows program sees it under Wine (Z:\...).
# Console programs need no display. Windowed ones need an X display: call
# start_xvfb before start_wine, or CreateWindow fails. Wine's desktop starts
# with the prefix's services and keeps the display it found then, so windowed
# programs want a prefix of their own, never one that a console session
# started without a display.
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
  _WINE_STARTED=$WINEPREFIX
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
  [ -n "${_WINE_STARTED:-}" ] || return 0
  WINEPREFIX=$_WINE_STARTED wineserver -k </dev/null >/dev/null 2>&1 || true
  _WINE_STARTED=""
}

# Such a display has no window manager. Wine hands its top-level windows to the
# window manager and, each time it hides one (a file dialog taking its file, a
# box answered, a window closing), first waits for the window manager to have
# taken it, up to 2 s (winex11's wait_for_withdrawn_state; the trace channel
# +x11drv shows "wait timed out"). With no window manager every hidden window
# costs those 2 s: a launched run hands back to its caller 4 to 6 s late
# without any fault of the program. Told that no window manager is there
# (HKCU\Software\Wine\X11 Driver, Managed = N), Wine places and draws its
# windows itself and hides them at once, as it does on a desktop whose window
# manager answers.
wine_window_manager() {
  local managed
  case ${1:?none or wait} in
    none) managed=N ;;
    wait) managed=Y ;;
    *) echo "wine_window_manager: none or wait" >&2; return 2 ;;
  esac
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$managed" /f \
    </dev/null >/dev/null 2>&1
}

# Wine sees the whole file system as drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
