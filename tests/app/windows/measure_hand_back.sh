#!/usr/bin/env bash
# How promptly the launched window hands back to the timetabling program, under
# Wine on a virtual X display: the stand-in caller (stand_in_caller.exe) starts
# the tool as the timetabling program does, chooses the document in the file
# dialog, answers "Proceso finalizado" with "Aceptar" and waits for the tool to
# end. Each run prints two figures: from the dialog's OK to the box, and from
# "Aceptar" to the end of the tool's process. After one run that is not
# counted (Wine loads its libraries from disk the first time), the export and
# the import each run REPEATS times (5 by default); the medians are printed
# last, with the run's own time: the wall time of the command line's run
# (transvb.exe exportar|importar on the same document and tables) less that of
# transvb.exe --version, which starts and ends a Wine process and runs nothing.
# Usage: measure_hand_back.sh TransVestranoBrivo.exe stand_in_caller.exe transvb.exe DOCUMENT.xml SOLUC.DBF WINEPREFIX [REPEATS]
set -euo pipefail
tool_build=$(realpath "$1")
caller=$(realpath "$2")
transvb=$(realpath "$3")
document=$(realpath "$4")
soluc=$(realpath "$5")
prefix=$(realpath -m "$6")
repeats=${7:-5}
tools=$(dirname "$(realpath "$0")")/../../../tools
source "$tools/xvfb_session.sh"
source "$tools/wine_session.sh"

work=$(mktemp -d)
cleanup() {
  stop_wine
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

windows_path() { printf 'Z:%s' "${1//\//\\}"; }

dir="$work/Año escolar"
mkdir -p "$dir/bin" "$dir/VTEMP/brivo"
cp "$tool_build" "$dir/bin/TransVestranoBrivo.exe"
cp "$document" "$dir/VTEMP/brivo/"

# run MODE: one launched run; appends "DIALOG_TO_BOX ACEPTAR_TO_END" to $work/MODE.
run() {
  local mode=$1 out
  out=$(LC_ALL=C.UTF-8 wine "$caller" "$mode" "$(windows_path "$dir/bin/TransVestranoBrivo.exe")" \
    "$(windows_path "$dir/VTEMP")" \
    "$(windows_path "$dir/VTEMP/brivo/$(basename "$document")")" 2>&1) ||
    echo "$out" | grep FAILED >&2 # shown; the times count all the same
  echo "$out" | sed -n 's/.*dialog OK to box \([0-9.]*\) s, Aceptar to end \([0-9.]*\) s.*/\1 \2/p' \
    | tee -a "$work/$mode"
}

# wall ARGS...: the seconds that `wine transvb.exe ARGS...` takes.
wall() {
  local start end
  start=$(date +%s.%N)
  VTEMP_DIR="$(windows_path "$dir/VTEMP")" wine "$transvb" "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

start_xvfb "$work"
start_wine "$prefix"

echo "== warm-up (not counted)"
run export >/dev/null
rm -f "$work/export"
cp "$soluc" "$dir/VTEMP/SOLUC.DBF"
for mode in export import; do
  echo "== $mode, $repeats runs (dialog OK to box, Aceptar to end, in seconds)"
  for _ in $(seq "$repeats"); do run "$mode"; done
done

echo "== medians of $repeats runs"
for mode in export import; do
  printf '%s: dialog OK to box %s s, Aceptar to end %s s\n' "$mode" \
    "$(cut -d' ' -f1 "$work/$mode" | median)" "$(cut -d' ' -f2 "$work/$mode" | median)"
done

echo "== the run's own time: transvb.exe less transvb.exe --version, medians of $repeats"
xml=$(windows_path "$dir/VTEMP/brivo/$(basename "$document")")
for _ in $(seq "$repeats"); do wall --version; done | median >"$work/idle"
for mode in exportar importar; do
  for _ in $(seq "$repeats"); do wall "$mode" "$xml"; done | median >"$work/$mode.cli"
  printf '%s: %s s (transvb.exe %s s, --version %s s)\n' "$mode" \
    "$(awk -v a="$(cat "$work/$mode.cli")" -v b="$(cat "$work/idle")" 'BEGIN { printf "%.3f", a - b }')" \
    "$(cat "$work/$mode.cli")" "$(cat "$work/idle")"
done
