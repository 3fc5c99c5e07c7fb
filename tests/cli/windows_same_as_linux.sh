#!/usr/bin/env bash
# The Windows command line, run under Wine, against the Linux one on the sample
# school: the seven tables of the export and the result document of the import
# must be the same bytes. Then the same export and import from a folder and a
# document whose names need more than one code page; the result's name keeps
# every character.
# Usage: windows_same_as_linux.sh LINUX_TRANSVB WINDOWS_TRANSVB_EXE SOURCE_DIR
set -euo pipefail
linux=$(realpath "${1:?transvb de Linux}")
windows=$(realpath "${2:?transvb.exe}")
source_dir=$(realpath "${3:?carpeta del proyecto}")
export WINEDEBUG=-all

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FALLO: $*" >&2
  failures=$((failures + 1))
}

# One export and one import of the sample, in DIR, by TRANSVB (a Linux program,
# or the .exe under Wine with Windows paths).
run_sample() {
  local dir=$1 doc=$2 kind=$3
  mkdir -p "$dir/VTEMP"
  cp "$source_dir/samples/colegio.xml" "$dir/$doc"
  if [ "$kind" = linux ]; then
    "$linux" exportar "$dir/$doc" --tablas "$dir/VTEMP" >"$dir/export.out"
    cp "$source_dir/samples/SOLUC.DBF" "$dir/VTEMP/"
    "$linux" importar "$dir/$doc" --tablas "$dir/VTEMP" >"$dir/import.out"
  else
    local wdoc wtables
    wdoc=$(winepath -w "$dir/$doc")
    wtables=$(winepath -w "$dir/VTEMP")
    wine "$windows" exportar "$wdoc" --tablas "$wtables" >"$dir/export.out"
    cp "$source_dir/samples/SOLUC.DBF" "$dir/VTEMP/"
    wine "$windows" importar "$wdoc" --tablas "$wtables" >"$dir/import.out"
  fi
}

run_sample "$work/linux" colegio.xml linux
run_sample "$work/windows" colegio.xml windows
for table in ASIGNOMT PROFT AULAT CURSOST GRUPOST ASIGT DIASHORAST; do
  cmp -s "$work/linux/VTEMP/$table.DBF" "$work/windows/VTEMP/$table.DBF" ||
    fail "la tabla $table difiere entre Linux y Windows"
done
cmp -s "$work/linux/ResultadoToviracolegio.xml" "$work/windows/ResultadoToviracolegio.xml" ||
  fail "el documento de resultado difiere entre Linux y Windows"
grep -q "Proceso finalizado" "$work/windows/import.out" ||
  fail "la importación en Windows no dice «Proceso finalizado»"
leftovers=$(find "$work/windows/VTEMP" -name '*.tvbtmp' -o -name 'TRANSVB.JOURNAL')
[ -z "$leftovers" ] || fail "quedan temporales: $leftovers"

# deshacer under Wine: the first export replaced nothing, so undoing it removes
# the seven tables (SOLUC stays); undoing again puts them back, the same bytes.
wtables=$(winepath -w "$work/windows/VTEMP")
wine "$windows" deshacer --tablas "$wtables" >"$work/windows/undo.out" ||
  fail "deshacer en Windows falló"
[ ! -e "$work/windows/VTEMP/ASIGT.DBF" ] && [ -f "$work/windows/VTEMP/SOLUC.DBF" ] ||
  fail "deshacer no quitó las tablas de la primera exportación: $(ls "$work/windows/VTEMP")"
wine "$windows" deshacer --tablas "$wtables" >>"$work/windows/undo.out" ||
  fail "el segundo deshacer en Windows falló"
for table in ASIGNOMT PROFT AULAT CURSOST GRUPOST ASIGT DIASHORAST; do
  cmp -s "$work/linux/VTEMP/$table.DBF" "$work/windows/VTEMP/$table.DBF" ||
    fail "tras deshacer dos veces la tabla $table no es la exportada"
done
[ "$(grep -c "Proceso finalizado" "$work/windows/undo.out")" = 2 ] ||
  fail "deshacer en Windows no dice «Proceso finalizado»: $(cat "$work/windows/undo.out")"

# The record of runs on Windows: UTF-8 with its mark, CR LF, one entry per run
# (the export, the import and the two undos).
log="$work/windows/VTEMP/TRANSVB.LOG"
[ "$(head -c 3 "$log" | od -An -tx1 | tr -d ' \n')" = efbbbf ] ||
  fail "TRANSVB.LOG no empieza con la marca UTF-8"
[ "$(grep -c $' · transvb .* · [a-z]*\r$' "$log")" = 4 ] ||
  fail "TRANSVB.LOG no tiene cuatro entradas con CR LF: $(cat -A "$log" | head -20)"

# Names beyond Windows-1252 (Ő) and beyond the console's code page (€, ñ).
wide="$work/José Núñez/Año €"
run_sample "$wide" "Horario Ődőn.xml" windows
[ -f "$wide/ResultadoToviraHorario Ődőn.xml" ] ||
  fail "no existe «ResultadoToviraHorario Ődőn.xml»: $(ls "$wide")"
cmp -s "$work/linux/VTEMP/ASIGT.DBF" "$wide/VTEMP/ASIGT.DBF" ||
  fail "la exportación desde una carpeta con acentos difiere"
grep -q "Horario Ődőn.xml" "$wide/import.out" ||
  fail "la salida no nombra el resultado con todos sus caracteres: $(cat "$wide/import.out")"

if ((failures)); then exit 1; fi
echo "Iguales en Linux y en Windows: 7 tablas y el documento de resultado; deshacer dos veces; nombres con Ő, ñ y €"
