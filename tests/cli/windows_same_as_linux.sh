#!/usr/bin/env bash
# The Windows command line, run under Wine, against the Linux one on the sample
# school: the seven tables of the export and the result document of the import
# must be the same bytes. Then the same export and import from a folder and a
# document whose names need more than one code page; the result's name keeps
# every character.
# Runs in the Wine prefix it is given (WINEPREFIX), which it leaves running.
# Usage: windows_same_as_linux.sh LINUX_TRANSVB WINDOWS_TRANSVB_EXE SOURCE_DIR TVB_SCHEMA_EXE
set -euo pipefail
linux=$(realpath "${1:?transvb de Linux}")
windows=$(realpath "${2:?transvb.exe}")
source_dir=$(realpath "${3:?carpeta del proyecto}")
schema=$(realpath "${4:?tvb_schema.exe}")
sample_soluc=$source_dir/samples/SOLUC.DBF
source "$source_dir/tools/session.sh"
source "$source_dir/tools/table_schema.sh"
export WINEDEBUG=-all

tables=$(export_tables "$schema")
open_session
work=$SESSION_DIR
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
    cp "$sample_soluc" "$dir/VTEMP/"
    "$linux" importar "$dir/$doc" --tablas "$dir/VTEMP" >"$dir/import.out"
  else
    local wdoc wtables
    wdoc=$(windows_path "$dir/$doc")
    wtables=$(windows_path "$dir/VTEMP")
    wine "$windows" exportar "$wdoc" --tablas "$wtables" >"$dir/export.out"
    cp "$sample_soluc" "$dir/VTEMP/"
    wine "$windows" importar "$wdoc" --tablas "$wtables" >"$dir/import.out"
  fi
}

run_sample "$work/linux" colegio.xml linux
run_sample "$work/windows" colegio.xml windows
for table in $tables; do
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
wtables=$(windows_path "$work/windows/VTEMP")
wine "$windows" deshacer --tablas "$wtables" >"$work/windows/undo.out" ||
  fail "deshacer en Windows falló"
for table in $tables; do
  [ ! -e "$work/windows/VTEMP/$table.DBF" ] ||
    fail "deshacer no quitó la tabla $table de la primera exportación"
done
[ -f "$work/windows/VTEMP/$(basename "$sample_soluc")" ] ||
  fail "deshacer quitó el horario resuelto: $(ls "$work/windows/VTEMP")"
wine "$windows" deshacer --tablas "$wtables" >>"$work/windows/undo.out" ||
  fail "el segundo deshacer en Windows falló"
for table in $tables; do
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
for table in $tables; do
  cmp -s "$work/linux/VTEMP/$table.DBF" "$wide/VTEMP/$table.DBF" ||
    fail "la tabla $table exportada desde una carpeta con acentos difiere"
done
grep -q "Horario Ődőn.xml" "$wide/import.out" ||
  fail "la salida no nombra el resultado con todos sus caracteres: $(cat "$wide/import.out")"

if ((failures)); then exit 1; fi
echo "Iguales en Linux y en Windows: 7 tablas y el documento de resultado; deshacer dos veces; nombres con Ő, ñ y €"
