#!/usr/bin/env bash
# Makes the pictures of the school's guide (docs/guia.md) from the Windows
# build, the one the school installs, run under Wine on a virtual X display:
#   ventana.png     the window
#   dialogo.png     the dialog "Archivo XML" open over it
#   finalizado.png  the box "Proceso finalizado" with its details open, after an
#                   export of samples/colegio.xml
#   error.png       the error box after choosing a document that is not XML
# A helper program (tests/app/guide_driver.cpp) plays the person at the window.
# Wine shows its windows in a virtual desktop, in Spanish, with its own fonts;
# the tables go to a scratch C:\VTEMP inside the Wine prefix. Any picture that
# cannot be made, or comes out black, ends the script with an error.
#
# Usage: tools/guide_pictures.sh [OUTPUT_DIR]   (default docs/guia)
# Needs the Windows build (cmake --preset windows && cmake --build --preset
# windows): build/windows/app/TransVestranoBrivo.exe and
# build/windows/tests/app/guide_driver.exe (and tables/tvb_schema.exe, which
# names the tables the export must write). The Wine prefix is
# build/windows/wineprefix-guide (made on first use, about 20 s; it takes a
# virtual desktop, so no other tests share it); TVB_GUIDE_WINEPREFIX names
# another. TVB_WINDOWS_BUILD names another build directory (the 64-bit one, on a
# machine that runs no 32-bit Wine); the prefix is then made inside it. Packages: wine, fonts-wine, fonts-liberation, xvfb, x11-apps (xwd),
# netpbm, locales (tools/setup_windows.sh installs them).
set -euo pipefail
root=$(cd "$(dirname "$(realpath "$0")")/.." && pwd)
build=$(realpath -m "${TVB_WINDOWS_BUILD:-$root/build/windows}")
tool=$build/app/TransVestranoBrivo.exe
driver=$build/tests/app/guide_driver.exe
schema=$build/tables/tvb_schema.exe
document=$root/samples/colegio.xml
output=$(realpath -m "${1:-$root/docs/guia}")
prefix=$(realpath -m "${TVB_GUIDE_WINEPREFIX:-$build/wineprefix-guide}")
desktop_size=900x640
margin=16  # pixels of desktop around what a picture shows
wine_fonts=/usr/share/wine/fonts  # Wine's stand-ins for Windows' own fonts

fail() {
  echo "guide_pictures: $*" >&2
  exit 1
}

for file in "$tool" "$driver" "$schema" "$document"; do
  [ -f "$file" ] || fail "missing $file (build with the windows preset first)"
done
for command in wine Xvfb xwd xwdtopnm pnmcut pnmtopng ppmtopgm pgmhist localedef; do
  command -v "$command" >/dev/null || fail "the command $command is not installed"
done
[ -f "$wine_fonts/tahoma.ttf" ] || fail "Wine's fonts are not installed (package fonts-wine)"

source "$root/tools/session.sh"
source "$root/tools/table_schema.sh"

open_session
work=$SESSION_DIR
tables=$prefix/drive_c/VTEMP
SESSION_REMOVE+=("$tables")

# Wine speaks the language of the locale: Spanish, made here if the system
# lacks it.
spanish_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^es_ES\.utf-\?8$'; then
    mkdir -p "$work/locale"
    localedef -i es_ES -f UTF-8 "$work/locale/es_ES.UTF-8" >/dev/null 2>&1 ||
      fail "could not make the Spanish locale"
    export LOCPATH=$work/locale
  fi
  # For Wine, not for this shell, which would look for the locale without LOCPATH.
  export LANG=es_ES.UTF-8 LC_ALL=es_ES.UTF-8 2>/dev/null
}

# Every window in one virtual desktop (set once per prefix), and Wine's own
# fonts where Windows has its own (the caption's close glyph, Tahoma, MS Sans
# Serif): this Wine does not find them by itself.
set_up_prefix() {
  if [ ! -f "$prefix/.guide-pictures" ]; then
    start_wine "$prefix"
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$desktop_size" /f >/dev/null
    stop_wine
    touch "$prefix/.guide-pictures"
  fi
  mkdir -p "$prefix/drive_c/windows/Fonts"
  cp -u "$wine_fonts"/*.ttf "$prefix/drive_c/windows/Fonts/"
}

drive() {
  wine "$driver" "$@" </dev/null 2>>"$work/driver.log" || {
    cat "$work/driver.log" >&2
    fail "the step \"$*\" could not be done"
  }
}

# shot NAME STEP...: the picture of what the driver's step shows.
shot() {
  local name=$1 rectangle
  shift
  rectangle=$(drive "$@")
  rectangle=${rectangle//$'\r'/}  # a Windows program's line ends
  # shellcheck disable=SC2086  # the four numbers of the rectangle
  picture "$name" $rectangle
}

# picture NAME LEFT TOP WIDTH HEIGHT: that part of the screen, with a margin,
# as OUTPUT_DIR/NAME.png; refused when it is mostly black (a window that was
# not painted).
picture() {
  local name=$1 left=$2 top=$3 width=$4 height=$5
  ((width > 0 && height > 0)) || fail "$name: nothing to show"
  local screen_width=${desktop_size%x*} screen_height=${desktop_size#*x}
  local x0=$((left - margin < 0 ? 0 : left - margin))
  local y0=$((top - margin < 0 ? 0 : top - margin))
  local x1=$((left + width + margin > screen_width ? screen_width : left + width + margin))
  local y1=$((top + height + margin > screen_height ? screen_height : top + height + margin))
  sleep 0.5  # the last painting reaches the display
  xwd -silent -root | xwdtopnm 2>/dev/null |
    pnmcut -left "$x0" -top "$y0" -width $((x1 - x0)) -height $((y1 - y0)) >"$work/$name.ppm" ||
    fail "$name: the screen could not be read"
  local black pixels=$(((x1 - x0) * (y1 - y0)))
  black=$(ppmtopgm "$work/$name.ppm" | pgmhist -machine | awk '$1 == 0 { print $2 }')
  ((black * 5 < pixels)) || fail "$name: the picture is mostly black ($black of $pixels pixels)"
  pnmtopng -compression 9 "$work/$name.ppm" >"$output/$name.png"
  echo "$output/$name.png"
}

start=$(date +%s)
mkdir -p "$output"
spanish_locale
start_xvfb "$work"
set_up_prefix
start_wine "$prefix"

rm -rf "$tables"
mkdir -p "$tables/brivo"
cp "$document" "$tables/brivo/"
cp "$tool" "$work/TransVestranoBrivo.exe"
VTEMP_DIR='C:\VTEMP' wine "$work/TransVestranoBrivo.exe" </dev/null >/dev/null 2>&1 &
tool_pid=$!
SESSION_PIDS+=("$tool_pid")

shot ventana window
shot dialogo export
drive choose "C:\\VTEMP\\brivo\\$(basename "$document")"
shot finalizado details "Proceso finalizado"
drive accept
exported=$(export_tables "$schema")
for table in $exported; do
  [ -s "$tables/$table.DBF" ] || fail "the export did not write $table.DBF"
done

# A text saved with the extension of a document.
printf 'Notas de la reunión del claustro\r\n' >"$tables/brivo/notas.xml"
drive export >/dev/null
drive choose 'C:\VTEMP\brivo\notas.xml'
: >"$work/driver.log"
shot error error
grep -q 'notas.xml' "$work/driver.log" ||
  fail "the error box does not name the document: $(cat "$work/driver.log")"
drive accept
drive close
wait "$tool_pid" || fail "the window ended with an error"
SESSION_PIDS=()
echo "Pictures made in $(($(date +%s) - start)) s"
