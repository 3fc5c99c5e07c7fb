#!/usr/bin/env bash
# Starts the Windows window TransVestranoBrivo.exe by itself under Wine, on a
# virtual X display, at a screen scale, and saves a PNG picture of it; with a
# second picture named, also the box "Proceso finalizado" of an export of
# samples/colegio.xml, which ends with warnings, so the box shows the warning
# icon and its note.
# Usage: tools/window_screenshot_windows.sh TransVestranoBrivo.exe OUTPUT.png [SCALE] [BOX.png]
#   SCALE  the screen's scale in percent: 100 (default), 125, 150, 200; Wine
#          takes it as the screen's pixels per inch (LogPixels 96 * SCALE / 100).
# Each scale has a Wine prefix of its own, build/windows/wineprefix-x11 at 100 %
# (the one of the launch test) and build/windows/wineprefix-x11-SCALE at the
# others (each created on first use, about 20 s); TVB_WINEPREFIX names another.
# The box is reached with build/windows/tests/app/guide_driver.exe.
# The program declares in its manifest that it draws at each monitor's scale; a
# manifest beside the copy says the same for a build without one (Windows and
# Wine read that file only when the program carries none).
# Needs the packages wine, xvfb, xdotool, x11-apps (xwd) and netpbm.
set -euo pipefail
program=$(realpath "${1:?program TransVestranoBrivo.exe}")
output=$(realpath -m "${2:?output PNG file}")
scale=${3:-100}
box_output=${4:+$(realpath -m "$4")}
here=$(dirname "$(realpath "$0")")
root=$here/..
driver=$root/build/windows/tests/app/guide_driver.exe
source "$here/session.sh"
case $scale in
  100) default_prefix=$root/build/windows/wineprefix-x11 ;;
  [1-9][0-9][0-9]) default_prefix=$root/build/windows/wineprefix-x11-$scale ;;
  *) echo "SCALE is a percentage, such as 150" >&2; exit 2 ;;
esac
prefix=${TVB_WINEPREFIX:-$default_prefix}
dpi=$((96 * scale / 100))
if [ -n "$box_output" ] && [ ! -f "$driver" ]; then
  echo "missing $driver (build the windows preset's guide_driver)" >&2
  exit 1
fi

open_session
work=$SESSION_DIR

# The screen is large enough for the window at 200 %.
XVFB_SCREEN=2400x1600x24 start_xvfb "$work"
start_wine "$(realpath -m "$prefix")"
if [ "$(wine reg query 'HKCU\Control Panel\Desktop' /v LogPixels 2>/dev/null |
  tr -d '\r' | awk '/LogPixels/ { print $3 }')" != "$(printf '0x%x' "$dpi")" ]; then
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  stop_wine  # the scale is read as Wine starts
  start_wine "$(realpath -m "$prefix")"
fi

# A copy in a scratch folder with a table directory of its own: whatever the
# window writes stays there.
mkdir -p "$work/VTEMP/brivo"
cp "$root/samples/colegio.xml" "$work/VTEMP/brivo/"
cp "$program" "$work/TransVestranoBrivo.exe"
cat >"$work/TransVestranoBrivo.exe.manifest" <<'EOF'
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <dependency><dependentAssembly>
    <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
      processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
  </dependentAssembly></dependency>
  <application xmlns="urn:schemas-microsoft-com:asm.v3"><windowsSettings>
    <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>
    <dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>
  </windowsSettings></application>
</assembly>
EOF
VTEMP_DIR=$(windows_path "$work/VTEMP") wine "$work/TransVestranoBrivo.exe" </dev/null >/dev/null 2>&1 &
window=$(wait_for_window '^Exportar e importar datos entre Vestrano y Brivo' 60)
sleep 1  # let the first painting finish
xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng >"$output"
echo "$output"
[ -n "$box_output" ] || exit 0

drive() { wine "$driver" "$@" </dev/null 2>>"$work/driver.log" | tr -d '\r'; }
drive export >/dev/null
drive choose "$(windows_path "$work/VTEMP/brivo/colegio.xml")"
read -r left top width height < <(drive box "Proceso finalizado") || {
  cat "$work/driver.log" >&2
  exit 1
}
sleep 0.5  # the last painting reaches the display
xwd -silent -root | xwdtopnm 2>/dev/null |
  pnmcut -left "$left" -top "$top" -width "$width" -height "$height" | pnmtopng >"$box_output"
echo "$box_output"
drive accept
