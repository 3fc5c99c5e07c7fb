#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang, AddressSanitizer,
# UndefinedBehaviorSanitizer), runs every saved input of fuzz/corpus/ as a
# regression test, then fuzzes each target for a while.
#   FUZZ_SECONDS   seconds of fuzzing per target (default 30; 0 runs the corpus only)
#   FUZZ_RUNS      inputs per target instead of seconds (the long runs: 10000000)
#   FUZZ_TARGETS   targets to run (default: all nine)
#   FUZZ_KEEP      a directory that keeps each target's new inputs from run to run
# New inputs go to a scratch directory; a crash leaves its input in
# build/fuzz/artifacts/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
runs_wanted=${FUZZ_RUNS:-}
targets=(${FUZZ_TARGETS:-dbf_reader document_lists earlier_result export import journal result_document run_log
  slots_record})

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" >/dev/null

# The targets write their inputs to files: a memory file system keeps that fast.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
if [ -n "${FUZZ_KEEP:-}" ]; then
  work=$FUZZ_KEEP
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

dictionary() {
  case $1 in
    dbf_reader | import) echo fuzz/dbf.dict ;;
    journal) echo fuzz/journal.dict ;;
    slots_record) echo fuzz/slots_record.dict ;;
    *) echo fuzz/xml.dict ;;
  esac
}

passed=0
summary=()
for target in "${targets[@]}"; do
  program=build/fuzz/fuzz/${target}_fuzz
  corpus=fuzz/corpus/$target
  log=$work/$target.log
  inputs=("$corpus"/*)
  echo "== $target: ${#inputs[@]} entradas guardadas"
  if ! "$program" -artifact_prefix="$artifacts/$target-" "${inputs[@]}" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "$target: una entrada guardada falla" >&2
    exit 1
  fi
  runs=0
  if [ -n "$runs_wanted" ]; then
    limit=(-runs="$runs_wanted")
  else
    limit=(-max_total_time="$seconds")
  fi
  if [ -n "$runs_wanted" ] || ((seconds > 0)); then
    mkdir -p "$work/$target"
    if ! "$program" "${limit[@]}" -timeout=25 -print_final_stats=1 \
        -dict="$(dictionary "$target")" -artifact_prefix="$artifacts/$target-" \
        "$work/$target" "$corpus" >"$log" 2>&1; then
      tail -n 60 "$log"
      echo "$target: fallo encontrado; la entrada está en $artifacts/" >&2
      exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  fi
  summary+=("$(printf '%-16s %6d entradas guardadas %10d ejecuciones' \
    "$target" "${#inputs[@]}" "$runs")")
  passed=$((passed + 1))
done
printf '%s\n' "${summary[@]}"
echo "fuzz: $passed passed, 0 failed"
