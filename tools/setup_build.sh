#!/usr/bin/env bash
# Installs, from Debian's packages, what building and running the command line
# needs and this machine lacks: the compiler, CMake and the XML parser. Run as
# root on Debian 12. tools/setup.sh adds what the window and the tests need.
set -euo pipefail

packages=(cmake g++ make pkg-config libexpat1-dev)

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
