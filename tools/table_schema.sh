# Sourced by scripts that need the names of the timetable tables: they come
# from the tool's own listing (the program tvb_schema, built with the tool),
# never written down again in a script.
#   export_tables PROGRAM  the seven tables of an export, one a line, in the
#                          order it replaces them; PROGRAM is tvb_schema, or
#                          tvb_schema.exe, run under Wine.

export_tables() {
  local program=${1:?tvb_schema} names
  case $program in
    *.exe) names=$(wine "$program" --exportadas </dev/null | tr -d '\r') ;;
    *) names=$("$program" --exportadas </dev/null) ;;
  esac
  [ -n "$names" ] || { echo "$program listed no tables" >&2; return 1; }
  echo "$names"
}
