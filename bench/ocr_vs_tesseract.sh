#!/usr/bin/env bash
# Recognition CPU time (user + sys) and character error rate of
# `zelk-pdg ocr -j 1` against the `tesseract` command on the same pages:
# A4 at 300 dpi with known text (ocr_pages make: English lines over Chinese
# prose), PDG pages for us and the same bi-level pages as 1-bit PNG files for
# the command, which reads them all in one run (one engine start each).
# The command is timed twice: as it starts by default (its OpenMP threads
# on) and with OMP_THREAD_LIMIT=1 (ours are always off); the ratio is taken
# against the lower. The error rate is the edit distance over the known
# characters, blanks left out.
# usage: bench/ocr_vs_tesseract.sh [BUILD_DIR] [PAGES] [LANGUAGES]   (a Release
# build with -DZELK_BUILD_BENCH=ON, as the README makes it; default
# build/bench, 10 pages, chi_sim+eng)
set -euo pipefail
build=${1:-build/bench}
count=${2:-10}
languages=${3:-chi_sim+eng}
zelk=$build/tools/zelk-pdg
pages=$build/bench/ocr_pages
for tool in "$zelk" "$pages"; do
  [ -x "$tool" ] || { echo "ocr_vs_tesseract: $tool is missing; build $build first" >&2; exit 2; }
done
command -v tesseract >/dev/null || { echo "ocr_vs_tesseract: tesseract is missing; run scripts/setup.sh" >&2; exit 2; }
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "making $count pages in $work ..."
"$pages" make "$count" "$work"
ls "$work"/png/*.png >"$work/png-list.txt"

# Seconds of CPU (user + sys) the command and its children take.
cpu() {
  local TIMEFORMAT='%3U %3S'
  local t
  t=$({ time "$@" >/dev/null 2>&1; } 2>&1) || { echo "ocr_vs_tesseract: failed: $*" >&2; exit 1; }
  awk -v u="${t% *}" -v s="${t#* }" 'BEGIN { printf "%.3f", u + s }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
lower() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b ? a : b) }'; }

# Each run starts with an empty text store, so every page is recognised.
zelk_cpu=$(cpu sh -c '"$1" ocr -j 1 --lang "$2" --store "$3/store.sqlite" "$3/pdg" >"$3/zelk.txt"' \
  _ "$zelk" "$languages" "$work")
tess_cpu=$(cpu tesseract "$work/png-list.txt" "$work/tess" -l "$languages" --dpi 300)
tess1_cpu=$(cpu env OMP_THREAD_LIMIT=1 tesseract "$work/png-list.txt" "$work/tess1" -l "$languages" --dpi 300)
# A second run of ours reads the store and recognises nothing.
again_cpu=$(cpu "$zelk" ocr -j 1 --lang "$languages" --store "$work/store.sqlite" "$work/pdg")

read -r zelk_cer zelk_errors chars < <("$pages" cer "$work/truth" "$work/zelk.txt")
read -r tess_cer tess_errors _ < <("$pages" cer "$work/truth" "$work/tess.txt")
read -r tess1_cer _ _ < <("$pages" cer "$work/truth" "$work/tess1.txt")

echo "$count A4 300 dpi pages, $chars known characters, languages $languages"
echo "CPU seconds (user + sys):"
printf '  %-52s %8s\n' "zelk-pdg ocr -j 1 (PDG pages)" "$zelk_cpu"
printf '  %-52s %8s\n' "tesseract (PNG pages, OpenMP as it starts)" "$tess_cpu"
printf '  %-52s %8s\n' "tesseract (PNG pages, OMP_THREAD_LIMIT=1)" "$tess1_cpu"
printf '  %-52s %8s\n' "zelk-pdg ocr -j 1 again (all from the text store)" "$again_cpu"
echo "  ratio zelk-pdg / tesseract: $(ratio "$zelk_cpu" "$(lower "$tess_cpu" "$tess1_cpu")")"
echo "character error rate (blanks left out):"
printf '  %-52s %8s (%s errors)\n' "zelk-pdg ocr" "$zelk_cer" "$zelk_errors"
printf '  %-52s %8s (%s errors)\n' "tesseract" "$tess_cer" "$tess_errors"
printf '  %-52s %8s\n' "tesseract, OMP_THREAD_LIMIT=1" "$tess1_cer"
