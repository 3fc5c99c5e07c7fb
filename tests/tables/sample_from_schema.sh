#!/usr/bin/env bash
# The bundled solved timetable is the file that tools/make_sample_soluc.py makes
# from the tool's own definition of the tables (listed by tvb_schema), byte for
# byte: a field of the solved timetable renamed, added, moved or resized in the
# definition shows here, and so does a change of the project's dBase writer.
# Usage: sample_from_schema.sh TVB_SCHEMA SOURCE_DIR
set -euo pipefail
schema=$(realpath "${1:?tvb_schema}")
source_dir=$(realpath "${2:?source directory}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sample=$source_dir/samples/SOLUC.DBF
TVB_SCHEMA=$schema python3 "$source_dir/tools/make_sample_soluc.py" "$work/made.dbf"
if cmp "$work/made.dbf" "$sample"; then
  echo "1 passed, 0 failed"
else
  echo "$sample is not what tools/make_sample_soluc.py makes from the tables' definition" >&2
  echo "0 passed, 1 failed"
  exit 1
fi
