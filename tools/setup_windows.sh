#!/usr/bin/env bash
# Installs, from Debian's packages, what the Windows cross-build, its tests under
# Wine and its package need: the 32-bit MinGW-w64 compiler (the programs are
# i686, as the timetabling program is), Wine, a virtual X display for the
# window, the tools that fetch and unpack Debian's source packages, zip, wixl and
# msitools for the MSI, icoutils to read back the programs' resources, the
# Markdown converter for the guide's page, headless Chromium to print it to PDF
# and poppler-utils to check that; for the guide's pictures
# (tools/guide_pictures.sh) the Spanish locale's sources and the fonts that
# stand in for Windows' own.
#
# Wine: 32-bit Wine (Debian's i386 wine32) where this machine runs 32-bit
# programs. Where it does not, 64-bit Wine and the 64-bit MinGW-w64 compiler, for
# the tests of a 64-bit build of the same sources (tools/build_windows.sh);
# an installed wine32 is removed there, as Debian's `wine` command would pick it
# and fail with "Exec format error".
# Run as root on Debian 12.
set -euo pipefail
here=$(dirname "$0")
source "$here/apt_packages.sh"
source "$here/i386_programs.sh"

packages=(
  cmake make g++-mingw-w64-i686-posix
  googletest dpkg-dev
  wine fonts-wine
  xvfb xdotool x11-apps netpbm
  locales fonts-liberation
  zip unzip wixl msitools icoutils
  python3 python3-markdown chromium poppler-utils
)

if runs_i386_programs; then
  # 32-bit Wine comes from the i386 architecture.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
  fi
  packages+=(wine32:i386)
else
  if dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed'; then
    echo "Este equipo no ejecuta programas de 32 bits: se quita wine32 y se usa Wine de 64 bits"
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq wine32:i386 >/dev/null
  fi
  packages+=(wine64 g++-mingw-w64-x86-64-posix)
fi

install_missing "${packages[@]}"
