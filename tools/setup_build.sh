#!/usr/bin/env bash
# Installs, from Debian's packages, what building and running the command line
# needs and this machine lacks: the compiler, CMake and the XML parser. Run as
# root on Debian 12. tools/setup.sh adds what the window and the tests need.
set -euo pipefail
source "$(dirname "$0")/apt_packages.sh"

packages=(cmake g++ make pkg-config libexpat1-dev)

install_missing "${packages[@]}"
