#!/usr/bin/env bash
# PDF export of large generated books, release build: the time to export ZIP
# books of many tiny pages, and the peak memory (RSS) of exporting a book of
# JPEG pages and a page whose ten figure entries share one padded JPEG.
#   bench/pdf_export.sh [ZIP_PAGES...]      (default: 10000 20000)
# JPEG_BOOK_MB (default 1024) and FIGURE_PADDING_MB (default 100) size the
# other two books. Books and PDFs go to a temporary folder (BENCH_DIR to
# choose one), removed at the end. The whole run holds the machine's build
# lock, so no build shares the cores with the measurements.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${ZELK_BUILD_LOCK_HELD:-}" ]; then
  exec env ZELK_BUILD_LOCK_HELD=1 flock /tmp/zelk-build.lock "$0" "$@"
fi
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELK_BUILD_BENCH=ON >/dev/null
cmake --build build/release --target pdf_export_bench -j2 >/dev/null
bench=$PWD/build/release/bench/pdf_export_bench
pages=("$@")
if [ ${#pages[@]} -eq 0 ]; then pages=(10000 20000); fi
work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/pdf_export_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
for n in "${pages[@]}"; do
  "$bench" zip-book "$work/tiny$n.zip" "$n"
  echo "== ZIP book of $n tiny pages"
  "$bench" export "$work/tiny$n.zip" "$work/out.pdf"
  rm -f "$work/out.pdf"
done
"$bench" jpeg-book "$work/jpeg" "${JPEG_BOOK_MB:-1024}"
echo "== book folder of JPEG pages"
"$bench" export "$work/jpeg" "$work/out.pdf"
rm -rf "$work/jpeg" "$work/out.pdf"
"$bench" figure-book "$work/figures" "${FIGURE_PADDING_MB:-100}"
echo "== one page, ten figure entries on one JPEG and ${FIGURE_PADDING_MB:-100} MB of padding"
"$bench" export "$work/figures" "$work/out.pdf"
