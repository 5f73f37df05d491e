#!/usr/bin/env bash
# Opens a ".doc" report the way a user's word processor would: converts it to
# PDF with LibreOffice (headless, with a throwaway profile), then prints the
# converted text and the list of pictures it shows. Fails when the conversion
# writes nothing.
#
# usage: check-doc-report.sh REPORT.doc
set -euo pipefail

if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "usage: $0 REPORT.doc" >&2
  exit 2
fi
if ! command -v soffice >/dev/null 2>&1; then
  echo "soffice not found: install libreoffice-writer-nogui (scripts/install-deps.sh)" >&2
  exit 3
fi

report=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A throwaway profile and home, so that no running office instance, stale
# lock or unwritable home can make the conversion wait. The file is read with
# the word processor's HTML import: the web-page import prints blank pages
# when run headless. The report refers to its pictures relative to itself, so
# it is converted where it lies; only the output goes to the temporary folder.
mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
  timeout --kill-after=10 "${CHECK_DOC_TIMEOUT:-240}" \
  soffice --headless --norestore --nologo --nolockcheck --nodefault \
  -env:UserInstallation="file://$work/profile" --infilter="HTML (StarWriter)" \
  --convert-to pdf:writer_pdf_Export --outdir "$work/out" "$report" </dev/null >"$work/soffice.log" 2>&1 || true

pdf="$work/out/$(basename "${report%.*}").pdf"
if [ ! -s "$pdf" ]; then
  echo "conversion wrote nothing for $report" >&2
  cat "$work/soffice.log" >&2
  exit 1
fi

echo "== text"
pdftotext -layout "$pdf" -
echo "== images"
pdfimages -list "$pdf"
