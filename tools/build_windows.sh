#!/usr/bin/env bash
# The Windows build: installs what it needs, builds the dependencies from
# Debian's sources, cross-builds the window, the command line and the tests with
# MinGW-w64, runs the tests under Wine, and writes
# dist/TransVestranoBrivo-<version>-windows-x64.zip.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash tools/setup_windows.sh
bash tools/windows_deps.sh

# A Linux transvb, for the test that compares both builds' tables and results.
linux_transvb=""
for candidate in build/asan/cli/transvb build/default/cli/transvb; do
  if [ -x "$candidate" ]; then linux_transvb=$root/$candidate; break; fi
done
if [ -z "$linux_transvb" ]; then
  bash tools/setup.sh
  cmake --preset default >/dev/null
  cmake --build --preset default --target transvb -j"$(nproc)" >/dev/null
  linux_transvb=$root/build/default/cli/transvb
fi

echo "== Compilación para Windows"
cmake --preset windows -DTVB_LINUX_TRANSVB="$linux_transvb" >/dev/null
cmake --build --preset windows -j"$(nproc)"

echo "== Pruebas bajo Wine"
source tools/wine_session.sh
start_wine "$root/build/windows/wineprefix"
trap stop_wine EXIT
ctest --preset windows -j"$(nproc)"

echo "== Imágenes de la guía"
# Made afresh from this build, into the build directory: the committed ones in
# docs/guia are made with the same script (tools/guide_pictures.sh docs/guia).
stop_wine
bash tools/guide_pictures.sh build/windows/guia

echo "== Paquete"
version=$(sed -n 's/^project(TransVestranoBrivo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
package=TransVestranoBrivo-$version-windows-x64
staging=build/windows/$package
rm -rf "$staging" && mkdir -p "$staging" dist
cp build/windows/app/TransVestranoBrivo.exe build/windows/cli/transvb.exe "$staging/"
# LEEME.txt in Windows-1252 with CR LF line ends, as Notepad of any age reads it.
sed 's/$/\r/' docs/LEEME.txt | iconv -f UTF-8 -t WINDOWS-1252 >"$staging/LEEME.txt"
rm -f "dist/$package.zip"
(cd "$staging" && zip -q -X "$root/dist/$package.zip" TransVestranoBrivo.exe transvb.exe LEEME.txt)
echo "dist/$package.zip"
