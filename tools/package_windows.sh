#!/usr/bin/env bash
# Makes the Windows package from the 32-bit build (preset windows) into dist/:
#   TransVestranoBrivo-<version>-windows-x86.zip   the two programs, LEEME.txt,
#                                                  Guia.html and Guia.pdf
#   TransVestranoBrivo-<version>.msi               the same five files, to
#                                                  install with Windows Installer
#   SHA256SUMS                                     of both, as sha256sum -c reads it
# The version is project()'s, read from the build's CMake cache. LEEME.txt goes
# in Windows-1252 with CR LF line ends, as Notepad of any age reads it. The
# guide's page is docs/guia.md with the pictures of PICTURES_DIR inlined
# (tools/guide_page.py), printed to PDF by Chromium (tools/guide_pdf.sh).
#
# Usage: tools/package_windows.sh [PICTURES_DIR]   (default build/windows/guia,
#        where tools/build_windows.sh makes them; docs/guia has the committed ones)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/windows
pictures=$(realpath -m "${1:-$build/guia}")
dist=$root/dist

fail() {
  echo "package_windows: $*" >&2
  exit 1
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
[ -n "$version" ] || fail "no version in $build/CMakeCache.txt (configure with the windows preset first)"
for program in app/TransVestranoBrivo.exe cli/transvb.exe; do
  [ -f "$build/$program" ] || fail "missing $build/$program (build with the windows preset first)"
done
[ -d "$pictures" ] || fail "no pictures folder $pictures (tools/guide_pictures.sh makes it)"

name=TransVestranoBrivo-$version
staging=$build/package/$name
rm -rf "$staging" && mkdir -p "$staging" "$dist"
# Without the symbols: the school needs neither them nor their megabytes.
strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$build/CMakeCache.txt")
"${strip:-i686-w64-mingw32-strip}" -o "$staging/TransVestranoBrivo.exe" "$build/app/TransVestranoBrivo.exe"
"${strip:-i686-w64-mingw32-strip}" -o "$staging/transvb.exe" "$build/cli/transvb.exe"
sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' docs/LEEME.txt |
  iconv -f UTF-8 -t WINDOWS-1252 >"$staging/LEEME.txt"
/usr/bin/python3 tools/guide_page.py docs/guia.md "$staging/Guia.html" \
  --pictures "$pictures" --version "$version"
bash tools/guide_pdf.sh "$staging/Guia.html" "$staging/Guia.pdf" >/dev/null

files=(TransVestranoBrivo.exe transvb.exe LEEME.txt Guia.html Guia.pdf)
rm -f "$dist"/TransVestranoBrivo-*.zip "$dist"/TransVestranoBrivo-*.msi "$dist/SHA256SUMS"
zip_name=$name-windows-x86.zip
(cd "$staging" && zip -q -X "$dist/$zip_name" "${files[@]}")
bash tools/make_msi.sh "$version" "$staging" "$dist/$name.msi" >/dev/null
(cd "$dist" && sha256sum "$zip_name" "$name.msi" >SHA256SUMS)

for file in "$zip_name" "$name.msi" SHA256SUMS; do
  echo "dist/$file ($(stat -c %s "$dist/$file") bytes)"
done
