#!/usr/bin/env bash
# Builds, for the Windows cross-build, the libraries that Debian packages only
# for Linux: the XML parser (expat) and GoogleTest, from Debian's own sources, into
# build/windows-deps/ARCH/prefix. Downloads nothing but Debian's source packages.
# Run as root (it adds a deb-src entry).
#
# Usage: tools/windows_deps.sh [i686|x86_64]   (default i686, the programs the
# school installs; x86_64 for the 64-bit test build, preset windows-x64)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
arch=${1:-i686}
case $arch in
  i686 | x86_64) ;;
  *)
    echo "Arquitectura desconocida: $arch (i686 o x86_64)" >&2
    exit 2
    ;;
esac
deps=$root/build/windows-deps/$arch
prefix=$deps/prefix
toolchain=$root/cmake/mingw-w64-$arch.cmake
# Names the parser and the architecture: a prefix built for another is rebuilt.
stamp=$prefix/.built-expat-$arch

if [ -f "$stamp" ]; then exit 0; fi
rm -rf "$prefix"

# The Debian source list of this machine, as deb-src entries.
add_source_list() {
  local list=/etc/apt/sources.list.d/transvb-src.sources
  [ -f "$list" ] && return 0
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$list"
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
      >/etc/apt/sources.list.d/transvb-src.list
  else
    echo "No hay lista de fuentes de Debian de la que partir" >&2
    exit 1
  fi
  apt-get update -qq
}

# The newest source package of `name` that can be fetched: a point release on
# the security mirror may be listed but missing, the release's own stays.
fetch_source() {
  local name=$1
  if apt-get source -qq "$name" >/dev/null 2>&1; then return 0; fi
  local version
  for version in $(apt-cache showsrc "$name" | awk '/^Version:/ {print $2}' | sort -Vr); do
    if apt-get source -qq "$name=$version" >/dev/null 2>&1; then return 0; fi
  done
  echo "No se pudo obtener el código fuente de $name" >&2
  exit 1
}

cmake_install() {
  local source=$1 build=$2
  shift 2
  cmake -S "$source" -B "$build" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$build" -j"$(nproc)" >/dev/null
  cmake --install "$build" >/dev/null
}

add_source_list
rm -rf "$deps/src" "$deps/work"
mkdir -p "$deps/src" "$deps/work" "$prefix"

echo "Dependencias de Windows ($arch): expat"
(cd "$deps/src" && fetch_source expat)
expat_src=$(find "$deps/src" -maxdepth 1 -type d -name 'expat-*' | head -n1)/expat
# Debian's security fixes test "XML_DTD == 1", as its autotools build defines
# it; the CMake build defines it empty: give it the value.
sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$expat_src/expat_config.h.cmake"
cmake_install "$expat_src" \
  "$deps/work/expat" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
  -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
  -DEXPAT_BUILD_PKGCONFIG=OFF

echo "Dependencias de Windows ($arch): GoogleTest"
cmake_install /usr/src/googletest "$deps/work/googletest" -DBUILD_GMOCK=OFF \
  -Dgtest_force_shared_crt=OFF

touch "$stamp"
