#!/usr/bin/env bash
# The launch protocol for real, under Wine on a virtual X display: a stand-in
# for the timetabling program opens a window, starts the tool on its panel and
# answers the tool's file dialog and message boxes through the Win32 API. Each
# scenario runs in a folder of its own, whose name has a blank and a letter
# outside ASCII, where the program file lies beside its Vestrano.ini and the
# table directory holds the document in brivo/; the import runs in the
# export's folder, on its tables and a solved timetable. The stand-in checks
# what each scenario leaves, the tables among it.
# Usage: launch_under_wine.sh TransVestranoBrivo.exe stand_in_caller.exe DOCUMENT.xml SOLUC.DBF WINEPREFIX
set -euo pipefail
tool_build=$(realpath "$1")
caller=$(realpath "$2")
document=$(realpath "$3")
soluc=$(realpath "$4")
prefix=$(realpath -m "$5")
source "$(dirname "$(realpath "$0")")/../../../tools/session.sh"

open_session
work=$SESSION_DIR

now() { date +%s.%N; }
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }

failed=0
passed=0

# run_scenario NAME [FOLDER]: the stand-in plays scenario NAME in a new folder,
# or in the folder of scenario FOLDER.
run_scenario() {
  local name=$1
  local dir="$work/${2:-$name}/Año escolar"
  local tool="$dir/bin/TransVestranoBrivo.exe" tables_dir="$dir/VTEMP"
  if [ -z "${2:-}" ]; then
    mkdir -p "$dir/bin" "$tables_dir/brivo"
    cp "$tool_build" "$tool"
    cp "$document" "$tables_dir/brivo/"
  fi
  echo "== $name"
  local start ok=1
  start=$(now)
  # Wine reads its arguments in the locale's character set.
  LC_ALL=C.UTF-8 wine "$caller" "$name" "$(windows_path "$tool")" \
    "$(windows_path "$tables_dir")" \
    "$(windows_path "$tables_dir/brivo/$(basename "$document")")" || ok=0
  echo "   $(seconds_since "$start") s"
  if ((ok)); then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}

start_xvfb "$work"
start=$(now)
start_wine "$prefix"
wine_window_manager none  # the display has none: no 2 s waits for one
echo "Wine prefix ready in $(seconds_since "$start") s"

run_scenario export
cp "$soluc" "$work/export/Año escolar/VTEMP/"
run_scenario import export
for scenario in cancel destroy wait; do
  run_scenario "$scenario"
done

echo "$passed passed, $failed failed"
((failed == 0))
