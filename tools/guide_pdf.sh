#!/usr/bin/env bash
# Prints the guide's page (tools/guide_page.py) to PDF with Debian's headless
# Chromium, on A4 without the browser's own header and footer, and checks with
# pdfinfo that the PDF has pages. Chromium runs with a new, empty profile and
# without anything that would reach the network.
#
# Usage: tools/guide_pdf.sh PAGE.html OUTPUT.pdf
# Packages: chromium, poppler-utils (tools/setup_windows.sh installs them).
set -euo pipefail
page=$(realpath "${1:?the guide page}")
output=$(realpath -m "${2:?the PDF to write}")

fail() {
  echo "guide_pdf: $*" >&2
  exit 1
}

command -v chromium >/dev/null || fail "Chromium is not installed (package chromium)"
command -v pdfinfo >/dev/null || fail "pdfinfo is not installed (package poppler-utils)"

profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
rm -f "$output"
# Older Chromium spells the last flag --print-to-pdf-no-header; each version
# ignores the spelling it does not know.
timeout 180 chromium --headless --no-sandbox --disable-gpu --disable-quic \
  --no-first-run --disable-background-networking --disable-component-update \
  --disable-sync --disable-extensions --user-data-dir="$profile" \
  --no-pdf-header-footer --print-to-pdf-no-header \
  --print-to-pdf="$output" "file://$page" >"$profile/chromium.log" 2>&1 ||
  fail "Chromium could not print $page: $(tail -n 5 "$profile/chromium.log")"
[ -s "$output" ] || fail "Chromium wrote no PDF: $(tail -n 5 "$profile/chromium.log")"

pages=$(pdfinfo "$output" | awk '/^Pages:/ { print $2 }')
[ "${pages:-0}" -gt 0 ] || fail "$output has no pages"
echo "$output ($pages páginas)"
