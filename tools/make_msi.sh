#!/usr/bin/env bash
# Builds the Windows Installer package from package/TransVestranoBrivo.wxs with
# wixl: a 32-bit, per-machine package of the five files in SOURCE_DIR.
#
# Usage: tools/make_msi.sh VERSION SOURCE_DIR OUTPUT.msi
#   VERSION     the programs' version, as project() gives it (1.4, 1.4.1)
#   SOURCE_DIR  holds TransVestranoBrivo.exe, transvb.exe, Guia.html, Guia.pdf
#               and LEEME.txt
# The ProductCode is derived from the UpgradeCode and the version, so each
# version has its own and the same version always the same one.
# Packages: wixl (tools/setup_windows.sh installs it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
version=${1:?the version}
source_dir=$(realpath "${2:?the folder of the five files}")
output=$(realpath -m "${3:?the package to write}")
wxs=$root/package/TransVestranoBrivo.wxs

# Windows Installer compares three numbers: 1.4 is 1.4.0.
IFS=. read -r major minor build _ <<<"$version"
msi_version=$major.${minor:-0}.${build:-0}

upgrade_code=$(sed -n 's/.*UpgradeCode="\([0-9A-F-]*\)".*/\1/p' "$wxs")
[ -n "$upgrade_code" ] || {
  echo "make_msi: no UpgradeCode in $wxs" >&2
  exit 1
}
product_code=$(python3 -c 'import sys, uuid
print(str(uuid.uuid5(uuid.UUID(sys.argv[1]), "TransVestranoBrivo " + sys.argv[2])).upper())' \
  "$upgrade_code" "$msi_version")

rm -f "$output"
# wixl finds each File's Source relative to the working folder.
(cd "$source_dir" && wixl --arch x86 -D Version="$msi_version" -D ProductCode="$product_code" \
  -D SourceDir=. -o "$output" "$wxs")
echo "$output"
