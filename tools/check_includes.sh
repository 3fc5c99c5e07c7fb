#!/bin/sh
# Each folder's public headers are its contract: production code includes
# another folder's headers only from outside its internal/ folder, and a public
# header includes no internal one of its own folder (its users could not stay
# out). Tests may include internal headers, and so may the test-support code
# under tests/ (the tree of a loaded document, tests/xml_tree/, reads through
# xml/internal/); nothing else may. Code under tests/ is the tests' own:
# production code includes none of it, and the fuzz targets only its support
# (tests/support/, tests/xml_tree/). Prints every include that breaks a rule and
# fails when there is one.
# Usage: tools/check_includes.sh [source dir]
set -eu
root=${1:-$(dirname "$0")/..}
cd "$root"
production="text files xml tables export import app cli bench fuzz"
found=0
for folder in $production; do
  [ -d "$folder" ] || continue
  for file in $(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' \)); do
    # Every folder's internal/ headers that this file includes.
    for used in $(sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\)/internal/.*|\1|p' "$file"); do
      public_header=no
      case $file in
        "$folder"/internal/*) ;;
        "$folder"/*.h) public_header=yes ;;
      esac
      if [ "$used" != "$folder" ] || [ $public_header = yes ]; then
        grep -n "#[[:space:]]*include[[:space:]]*\"$used/internal/" "$file" | sed "s|^|$file:|"
        found=1
      fi
    done
    # The tests' own code that this file includes.
    allowed='^$'
    [ "$folder" = fuzz ] && allowed='^tests/\(support\|xml_tree\)/'
    for used in $(sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\(tests/[^"]*\)".*|\1|p' "$file"); do
      if ! echo "$used" | grep -q "$allowed"; then
        grep -n "#[[:space:]]*include[[:space:]]*\"$used\"" "$file" | sed "s|^|$file:|"
        found=1
      fi
    done
  done
done
if [ $found = 1 ]; then
  echo "Estas inclusiones usan la parte interna de otra carpeta (o la muestran en un encabezado público), o el código de las pruebas." >&2
  exit 1
fi
