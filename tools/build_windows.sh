#!/usr/bin/env bash
# The Windows build: installs what it needs, builds the dependencies from
# Debian's sources, cross-builds the window, the command line and the tests with
# MinGW-w64 for 32-bit Windows (i686, as the timetabling program is), runs the
# tests under Wine, makes the guide's pictures and the package in dist/ (zip,
# MSI, SHA256SUMS: tools/package_windows.sh), and tests the package
# (tests/package/check_package.sh).
#
# The tests run under 32-bit Wine. A machine whose kernel runs no 32-bit
# programs has no 32-bit Wine: there the 32-bit programs are built all the same
# and go into the package, and the tests and the guide's pictures run on a
# 64-bit build of the same sources (preset windows-x64) under 64-bit Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash tools/setup_windows.sh
source tools/i386_programs.sh
bash tools/windows_deps.sh i686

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

# configure PRESET BUILD_DIR COMPILER: a build directory first configured with
# another compiler (the 64-bit one, before the programs were 32-bit) is made
# afresh, as CMake keeps the first compiler it found.
configure() {
  local preset=$1 dir=$2 compiler=$3 fresh=()
  if [ -f "$dir/CMakeCache.txt" ] &&
    ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*$compiler" "$dir/CMakeCache.txt"; then
    fresh=(--fresh)
  fi
  cmake --preset "$preset" "${fresh[@]}" -DTVB_LINUX_TRANSVB="$linux_transvb" >/dev/null
}

echo "== Compilación para Windows de 32 bits"
configure windows build/windows i686-w64-mingw32
if runs_i386_programs; then
  cmake --build --preset windows -j"$(nproc)"
  test_preset=windows
  export WINEARCH=win32
else
  # The programs of the package, then the tests' build.
  cmake --build --preset windows -j"$(nproc)" --target TransVestranoBrivo transvb
  echo "== Este equipo no ejecuta programas de 32 bits (ni Wine de 32 bits):"
  echo "   las pruebas y las imágenes de la guía usan la compilación de 64 bits"
  bash tools/windows_deps.sh x86_64
  configure windows-x64 build/windows-x64 x86_64-w64-mingw32
  cmake --build --preset windows-x64 -j"$(nproc)"
  test_preset=windows-x64
  export WINEARCH=win64
fi
test_build=$root/build/$test_preset

# A Wine prefix keeps the width it was made with: one of the other width is
# made afresh.
fresh_prefix() {
  local prefix=$1
  if [ -f "$prefix/system.reg" ] && ! grep -q "^#arch=$WINEARCH" "$prefix/system.reg"; then
    rm -rf "$prefix"
  fi
}

echo "== Pruebas bajo Wine ($WINEARCH)"
source tools/wine_session.sh
fresh_prefix "$test_build/wineprefix"
start_wine "$test_build/wineprefix"
trap stop_wine EXIT
ctest --preset "$test_preset" -j"$(nproc)"
stop_wine

echo "== Imágenes de la guía"
# Made afresh from this build, into the build directory: the committed ones in
# docs/guia are made with the same script (tools/guide_pictures.sh docs/guia).
fresh_prefix "$test_build/wineprefix-guide"
TVB_WINDOWS_BUILD=$test_build bash tools/guide_pictures.sh build/windows/guia

echo "== Paquete"
bash tools/package_windows.sh build/windows/guia

echo "== Pruebas del paquete"
fresh_prefix build/windows/wineprefix-package
bash tests/package/check_package.sh
