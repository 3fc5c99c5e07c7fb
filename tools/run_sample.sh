#!/usr/bin/env bash
# The main job on the bundled sample school: exports samples/colegio.xml into a
# scratch table directory, then imports the sample solved timetable
# samples/SOLUC.DBF and shows the result document. Installs and builds only what
# the command line needs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup_build.sh
cmake --preset cli >/dev/null
cmake --build --preset cli --target transvb -j"$(nproc)" >/dev/null

work=$(mktemp -d)
tables="$work/VTEMP"
mkdir -p "$tables"
cp samples/colegio.xml "$work/"
transvb=build/cli/cli/transvb
echo "Carpeta de trabajo: $work (el documento, las tablas y el resultado; se puede borrar)"

echo
echo "== Exportación de $work/colegio.xml"
"$transvb" exportar "$work/colegio.xml" --tablas "$tables"

echo
echo "== Importación del horario resuelto de ejemplo (SOLUC.DBF)"
cp samples/SOLUC.DBF "$tables/"
"$transvb" importar "$work/colegio.xml" --tablas "$tables"

echo
echo "== Comienzo de $work/ResultadoToviracolegio.xml"
head -n 40 "$work/ResultadoToviracolegio.xml"
