#!/usr/bin/env bash
# CPU time (user + sys) of zelk-pdg against the anchors on the same pages:
#  - render: `zelk-pdg render --width 900 --format ppm -d` of the PDG pages
#    against `mutool draw -w 900 -c rgb` of the same pages as Group 4 images
#    in one PDF (target: ratio at most 0.5);
#  - decode: `zelk-pdg decode --format raw -d` against libtiff decoding the
#    same pages from one multi-page Group 4 TIFF, timed as
#    `tiffcp -c none` (decode and write the rows uncompressed; target: ratio
#    at most 1.0).
# The pages are made by make_dense_pages: A4 at 300 dpi, dense text, one or
# two figures. The PDF and TIFF hold the bi-level page only (from
# `zelk-pdg decode --pbm`, `ppm2tiff -c g4`, `tiffcp`, `tiff2pdf`), so the
# figures are drawn on our side only.
# usage: bench/render_vs_mutool.sh [BUILD_DIR] [PAGES]   (a Release build with
# -DZELK_BUILD_BENCH=ON, as the README makes it; default build/bench, 200 pages)
set -euo pipefail
build=${1:-build/bench}
count=${2:-200}
zelk=$build/tools/zelk-pdg
make_pages=$build/bench/make_dense_pages
for tool in "$zelk" "$make_pages"; do
  [ -x "$tool" ] || { echo "render_vs_mutool: $tool is missing; build $build first" >&2; exit 2; }
done
for tool in mutool ppm2tiff tiffcp tiff2pdf; do
  command -v "$tool" >/dev/null || { echo "render_vs_mutool: $tool is missing; run scripts/setup.sh" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "making $count pages in $work ..."
"$make_pages" "$count" "$work/pdg"
"$zelk" decode --format pbm -d "$work/pbm" "$work"/pdg/*.pdg
mkdir "$work/g4"
for pbm in "$work"/pbm/*.pbm; do
  ppm2tiff -c g4 -R 300 "$pbm" "$work/g4/$(basename "$pbm" .pbm).tif"
done
tiffcp "$work"/g4/*.tif "$work/pages.tif"
tiff2pdf -o "$work/pages.pdf" "$work/pages.tif"
rm -rf "$work/pbm" "$work/g4"

# Seconds of CPU (user + sys) the command and its children take.
cpu() {
  local TIMEFORMAT='%3U %3S'
  local t
  t=$({ time "$@" >/dev/null 2>&1; } 2>&1) || { echo "render_vs_mutool: failed: $*" >&2; exit 1; }
  awk -v u="${t% *}" -v s="${t#* }" 'BEGIN { printf "%.3f", u + s }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

zelk_render=$(cpu "$zelk" render --width 900 --format ppm -d "$work/zelk-ppm" "$work"/pdg/*.pdg)
mkdir -p "$work/mu-ppm"
mupdf_render=$(cpu mutool draw -q -w 900 -c rgb -o "$work/mu-ppm/page%d.ppm" "$work/pages.pdf")
# Both must have drawn every page.
for out in zelk-ppm mu-ppm; do
  made=$(find "$work/$out" -name '*.ppm' | wc -l)
  [ "$made" -eq "$count" ] || { echo "render_vs_mutool: $out holds $made pages, not $count" >&2; exit 1; }
done
rm -rf "$work/zelk-ppm" "$work/mu-ppm"
zelk_decode=$(cpu "$zelk" decode --format raw -d "$work/raw" "$work"/pdg/*.pdg)
rm -rf "$work/raw"
tiff_decode=$(cpu tiffcp -c none "$work/pages.tif" "$work/plain.tif")
rm -f "$work/plain.tif"

echo "$count A4 300 dpi pages, CPU seconds (user + sys):"
printf '  %-44s %8s\n' "zelk-pdg render --width 900 --format ppm" "$zelk_render"
printf '  %-44s %8s\n' "mutool draw -w 900 -c rgb (G4 PDF)" "$mupdf_render"
echo "  render ratio: $(ratio "$zelk_render" "$mupdf_render") (target: at most 0.5)"
printf '  %-44s %8s\n' "zelk-pdg decode --format raw" "$zelk_decode"
printf '  %-44s %8s\n' "tiffcp -c none (libtiff G4 decode)" "$tiff_decode"
echo "  decode ratio: $(ratio "$zelk_decode" "$tiff_decode") (target: at most 1.0)"
