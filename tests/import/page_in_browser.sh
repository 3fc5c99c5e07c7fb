#!/usr/bin/env bash
# The sample school's timetables page in a real browser, headless Chromium:
# exports the sample document, imports the sample solved timetable, loads the
# page that the import wrote and reads its DOM (every teacher, group and room
# has its timetable with the right cells), then prints it to PDF and checks
# that every timetable has a page of its own.
#   page_in_browser.sh TRANSVB SOURCE_DIR
set -euo pipefail
transvb=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$source/tools/sample_school.sh"
import_sample_school "$transvb" "$source" "$work"
page="$work/ResultadoToviracolegio.html"
[[ -f $page ]] || { echo "la importación no escribió $page" >&2; exit 1; }

browser=(chromium --headless --no-sandbox --disable-gpu --user-data-dir="$work/profile")
"${browser[@]}" --dump-dom "file://$page" >"$work/dom.html" 2>/dev/null
"${browser[@]}" --no-pdf-header-footer --print-to-pdf="$work/page.pdf" "file://$page" 2>/dev/null
pdfinfo "$work/page.pdf" >"$work/pdfinfo.txt"
pages=$(awk '/^Pages:/ {print $2}' "$work/pdfinfo.txt")
for ((p = 1; p <= pages; ++p)); do
  pdftotext -f "$p" -l "$p" -layout "$work/page.pdf" "$work/page-$p.txt"
done
# Debian's Python, which has dbfread (python3-dbfread).
/usr/bin/python3 "$(dirname "$0")/page_in_browser.py" "$work" "$pages"
