# Sourced, after tools/wine_session.sh's start_wine, by the scripts that show
# Windows programs under Wine on a virtual X display of their own.
#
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
#   wine_window_manager none   tells Wine there is no window manager (the tests)
#   wine_window_manager wait   lets Wine wait for one, as a new prefix does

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
