#!/usr/bin/env bash
# CPU time (user + sys) of one thumbnail process, as a file manager starts one
# per file: `zelk-thumbnailer -s 256` of a dense A4 300 dpi PDG page against
# `mutool draw -h 256` of the same page's bi-level plane as a one-page Group 4
# PDF (target: ratio at most 0.8), and `zelk-pdg thumbnail` beside them. The
# programs run in turn, RUNS times each (default 40); the figures are the
# whole processes' CPU per run. mutool is run only when it is installed.
# BASELINE, a folder holding another build's zelk-pdg, adds its thumbnail to
# the same run, for a before-and-after side by side.
#   [BASELINE=DIR] bench/thumbnailer_vs_mutool.sh [RUNS]
# The whole run holds the machine's build lock, so no build shares the cores
# with the measurements.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${ZELK_BUILD_LOCK_HELD:-}" ]; then
  exec env ZELK_BUILD_LOCK_HELD=1 flock /tmp/zelk-build.lock "$0" "$@"
fi
runs=${1:-40}
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELK_BUILD_BENCH=ON >/dev/null
cmake --build build/release --target zelk-thumbnailer zelk-pdg make_dense_pages -j2 >/dev/null
thumbnailer=$PWD/build/release/tools/zelk-thumbnailer
zelk=$PWD/build/release/tools/zelk-pdg
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/release/bench/make_dense_pages 1 "$work/pdg"
page=$work/pdg/000001.pdg
mutool=
if command -v mutool >/dev/null && command -v ppm2tiff >/dev/null && command -v tiff2pdf >/dev/null; then
  mutool=mutool
  "$zelk" decode --pbm "$page" -o "$work/page.pbm"
  ppm2tiff -c g4 -R 300 "$work/page.pbm" "$work/page.tif"
  tiff2pdf -o "$work/page.pdf" "$work/page.tif"
else
  echo "mutool (or ppm2tiff, tiff2pdf) is not installed: zelk's programs only"
fi

# Milliseconds of CPU (user + sys) of one run of the command.
cpu_ms() {
  local TIMEFORMAT='%3U %3S'
  local t
  t=$({ time "$@" >/dev/null 2>&1; } 2>&1) || { echo "thumbnailer_vs_mutool: failed: $*" >&2; exit 1; }
  awk -v u="${t% *}" -v s="${t#* }" 'BEGIN { printf "%.1f", (u + s) * 1000 }'
}
lean=0
pdg=0
base=0
mu=0
for ((i = 0; i < runs; i++)); do
  lean=$(awk -v a="$lean" -v b="$(cpu_ms "$thumbnailer" -s 256 "$page" "$work/lean.png")" 'BEGIN { print a + b }')
  pdg=$(awk -v a="$pdg" -v b="$(cpu_ms "$zelk" thumbnail -s 256 "$page" "$work/pdg.png")" 'BEGIN { print a + b }')
  if [ -n "${BASELINE:-}" ]; then
    base=$(awk -v a="$base" -v b="$(cpu_ms "$BASELINE/zelk-pdg" thumbnail -s 256 "$page" "$work/base.png")" 'BEGIN { print a + b }')
  fi
  if [ -n "$mutool" ]; then
    mu=$(awk -v a="$mu" -v b="$(cpu_ms mutool draw -q -h 256 -o "$work/mu.png" "$work/page.pdf")" 'BEGIN { print a + b }')
  fi
done
per() { awk -v t="$1" -v n="$runs" 'BEGIN { printf "%.1f", t / n }'; }
echo "one thumbnail of a dense A4 300 dpi page, 256 pixels, CPU ms per process (user + sys), $runs runs each:"
printf '  %-46s %7s\n' "zelk-thumbnailer -s 256" "$(per "$lean")"
printf '  %-46s %7s\n' "zelk-pdg thumbnail -s 256" "$(per "$pdg")"
if [ -n "${BASELINE:-}" ]; then
  printf '  %-46s %7s\n' "baseline zelk-pdg thumbnail -s 256" "$(per "$base")"
fi
if [ -n "$mutool" ]; then
  printf '  %-46s %7s\n' "mutool draw -h 256 (one-page G4 PDF)" "$(per "$mu")"
  echo "  ratio zelk-thumbnailer / mutool: $(awk -v a="$lean" -v b="$mu" 'BEGIN { printf "%.2f", a / b }') (target: at most 0.8)"
  echo "  ratio zelk-pdg thumbnail / mutool: $(awk -v a="$pdg" -v b="$mu" 'BEGIN { printf "%.2f", a / b }')"
  if [ -n "${BASELINE:-}" ]; then
    echo "  ratio baseline zelk-pdg thumbnail / mutool: $(awk -v a="$base" -v b="$mu" 'BEGIN { printf "%.2f", a / b }')"
  fi
fi
