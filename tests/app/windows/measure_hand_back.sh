#!/usr/bin/env bash
# How promptly the launched window hands back to the timetabling program, under
# Wine on a virtual X display: the stand-in caller (stand_in_caller.exe) starts
# the tool as the timetabling program does, chooses the document in the file
# dialog, answers "Proceso finalizado" with "Aceptar" and waits for the tool to
# end. Each run gives three figures: from the dialog's OK to the box, from
# "Aceptar" to the end of the tool's process, and the run's own time, for which
# the window shows the hourglass (from Wine's trace of the tool's two calls of
# SetCursor, +relay limited to that one function). After one run that is not
# counted (Wine loads its libraries from disk the first time), the export and
# the import each run REPEATS times (5 by default), and the medians are
# printed last.
# The display has no window manager: by default Wine is told so, as the tests
# tell it (wine_window_manager in tools/wine_session.sh); WINDOW_MANAGER=wait lets Wine wait 2 s
# for one at each window it hides, as a new prefix does.
# Usage: measure_hand_back.sh TransVestranoBrivo.exe stand_in_caller.exe DOCUMENT.xml SOLUC.DBF WINEPREFIX [REPEATS]
set -euo pipefail
tool_build=$(realpath "$1")
caller=$(realpath "$2")
document=$(realpath "$3")
soluc=$(realpath "$4")
prefix=$(realpath -m "$5")
repeats=${6:-5}
source "$(dirname "$(realpath "$0")")/../../../tools/session.sh"

open_session
work=$SESSION_DIR

dir="$work/Año escolar"
mkdir -p "$dir/bin" "$dir/VTEMP/brivo"
cp "$tool_build" "$dir/bin/TransVestranoBrivo.exe"
cp "$document" "$dir/VTEMP/brivo/"

# run MODE: one launched run; appends "DIALOG_TO_BOX ACEPTAR_TO_END RUN" to
# $work/MODE and shows it.
run() {
  local mode=$1 out times run_time
  out=$(WINEDEBUG=+timestamp,+relay LC_ALL=C.UTF-8 wine "$caller" "$mode" \
    "$(windows_path "$dir/bin/TransVestranoBrivo.exe")" "$(windows_path "$dir/VTEMP")" \
    "$(windows_path "$dir/VTEMP/brivo/$(basename "$document")")" 2>&1) ||
    echo "$out" | grep FAILED >&2 # shown; the times count all the same
  times=$(echo "$out" |
    sed -n 's/.*dialog OK to box \([0-9.]*\) s, Aceptar to end \([0-9.]*\) s.*/\1 \2/p')
  # The hourglass on, and off again: the first and the last call of SetCursor.
  run_time=$(echo "$out" | awk -F: '/Call user32.SetCursor/ { if (!first) first = $1; last = $1 }
    END { printf "%.3f", last - first }')
  echo "$times $run_time" | tee -a "$work/$mode"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

start_xvfb "$work"
start_wine "$prefix"
wine_window_manager "${WINDOW_MANAGER:-none}"
wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /d user32.SetCursor /f \
  </dev/null >/dev/null 2>&1

echo "== warm-up (not counted)"
run export >/dev/null
rm -f "$work/export"
cp "$soluc" "$dir/VTEMP/"
for mode in export import; do
  echo "== $mode, $repeats runs (dialog OK to box, Aceptar to end, the run; seconds)"
  for _ in $(seq "$repeats"); do run "$mode"; done
done

echo "== medians of $repeats runs (window manager: ${WINDOW_MANAGER:-none})"
for mode in export import; do
  printf '%s: dialog OK to box %s s, Aceptar to end %s s, the run %s s\n' "$mode" \
    "$(cut -d' ' -f1 "$work/$mode" | median)" "$(cut -d' ' -f2 "$work/$mode" | median)" \
    "$(cut -d' ' -f3 "$work/$mode" | median)"
done
