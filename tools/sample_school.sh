# Sourced by scripts that need the sample school imported.
#   import_sample_school TRANSVB ROOT WORK
# exports ROOT/samples/colegio.xml into WORK/VTEMP and imports the sample
# solved timetable: WORK then holds colegio.xml, its tables, the result
# document ResultadoToviracolegio.xml and the page ResultadoToviracolegio.html.
import_sample_school() {
  local transvb=$1 root=$2 work=$3
  mkdir -p "$work/VTEMP"
  cp "$root/samples/colegio.xml" "$work/"
  "$transvb" exportar "$work/colegio.xml" --tablas "$work/VTEMP" >/dev/null
  cp "$root/samples/SOLUC.DBF" "$work/VTEMP/"
  "$transvb" importar "$work/colegio.xml" --tablas "$work/VTEMP" >/dev/null
}
