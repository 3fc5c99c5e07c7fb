#!/usr/bin/env bash
# Makes the guide's picture of one teacher's timetable (docs/guia/horario.png):
# imports the sample school (tools/sample_school.sh), prints the
# timetables page to PDF with headless Chromium and takes its second page (the
# first teacher's timetable) as a picture with poppler's pdftoppm.
#   tools/page_picture.sh TRANSVB [OUTPUT.png]
set -euo pipefail
root=$(cd "$(dirname "$(realpath "$0")")/.." && pwd)
transvb=$(realpath "$1")
out=$(realpath -m "${2:-$root/docs/guia/horario.png}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$root/tools/sample_school.sh"
import_sample_school "$transvb" "$root" "$work"
chromium --headless --no-sandbox --disable-gpu --user-data-dir="$work/profile" \
  --no-pdf-header-footer --print-to-pdf="$work/page.pdf" \
  "file://$work/ResultadoToviracolegio.html" 2>/dev/null
pdftoppm -f 2 -l 2 -png -r 80 -singlefile "$work/page.pdf" "${out%.png}"
echo "$out"
