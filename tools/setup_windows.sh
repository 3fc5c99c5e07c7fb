#!/usr/bin/env bash
# Installs, from Debian's packages, what the Windows cross-build and its tests
# under Wine need: the MinGW-w64 compiler, Wine, a virtual X display for the
# window, the tools that fetch and unpack Debian's source packages, and zip.
# Run as root on Debian 12.
set -euo pipefail

packages=(
  cmake make g++-mingw-w64-x86-64-posix
  googletest dpkg-dev
  wine wine64 fonts-wine
  xvfb xdotool x11-apps netpbm
  zip locales
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Instalando: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
