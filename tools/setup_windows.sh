#!/usr/bin/env bash
# Installs, from Debian's packages, what the Windows cross-build and its tests
# under Wine need: the MinGW-w64 compiler, Wine, a virtual X display for the
# window, the tools that fetch and unpack Debian's source packages, and zip;
# for the guide's pictures (tools/guide_pictures.sh) the Spanish locale's
# sources and the fonts that stand in for Windows' own.
# Run as root on Debian 12.
set -euo pipefail
source "$(dirname "$0")/apt_packages.sh"

packages=(
  cmake make g++-mingw-w64-x86-64-posix
  googletest dpkg-dev
  wine wine64 fonts-wine
  xvfb xdotool x11-apps netpbm
  locales fonts-liberation
  zip
)

install_missing "${packages[@]}"
