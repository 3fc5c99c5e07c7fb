#!/usr/bin/env bash
# Runs a Windows program under Wine on a virtual X display of its own.
# Usage: under_xvfb.sh PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
source "$(dirname "$(realpath "$0")")/../../tools/xvfb_session.sh"
work=$(mktemp -d)
cleanup() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work"
wine "$@"
