#!/usr/bin/env bash
# Two zelk-pdg builds exporting the same book of dense A4 pages, in turn, so
# that a busy machine slows both alike: the CPU time (task-clock) per page of
# each, its least and median over the runs, and the ratio of the medians.
# The start-up is in the figures, spread over the pages.
#   bench/pdf_export_ab.sh BEFORE_ZELK_PDG AFTER_ZELK_PDG [RUNS] [PAGES]
# (default 8 runs of 100 pages). The pages come from make_dense_pages in
# build/release; the book and PDFs go to a temporary folder (BENCH_DIR to
# choose one), removed at the end. Holds the build lock, as the other
# export benchmarks do.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: bench/pdf_export_ab.sh BEFORE_ZELK_PDG AFTER_ZELK_PDG [RUNS] [PAGES]" >&2
  exit 2
fi
before=$(realpath "$1")
after=$(realpath "$2")
runs=${3:-8}
pages=${4:-100}
cd "$(dirname "$0")/.."
if [ -z "${ZELK_BUILD_LOCK_HELD:-}" ]; then
  exec env ZELK_BUILD_LOCK_HELD=1 flock /tmp/zelk-build.lock "$0" "$before" "$after" "$runs" "$pages"
fi
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELK_BUILD_BENCH=ON >/dev/null
cmake --build build/release --target make_dense_pages -j2 >/dev/null
work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/pdf_export_ab.XXXXXX")
trap 'rm -rf "$work"' EXIT
build/release/bench/make_dense_pages "$pages" "$work/book" 2>/dev/null
declare -A times sizes
for ((i = 0; i < runs; ++i)); do
  for program in "$before" "$after"; do
    ms=$(perf stat -x, -e task-clock "$program" pdf "$work/book" -o "$work/out.pdf" 2>&1 >/dev/null |
      awk -F, '/task-clock/ {print $1}')
    times[$program]+="$ms "
    sizes[$program]=$(stat -c %s "$work/out.pdf")
  done
done
declare -A median
for program in "$before" "$after"; do
  read -r least middle < <(tr ' ' '\n' <<<"${times[$program]}" | grep . | sort -n |
    awk -v p="$pages" '{t[NR] = $1} END {printf "%.2f %.2f\n", t[1] / p, t[int((NR + 1) / 2)] / p}')
  median[$program]=$middle
  printf "%-6s least %6.2f  median %6.2f ms per page, PDF %d bytes  (%s)\n" \
    "$([ "$program" = "$before" ] && echo before || echo after)" "$least" "$middle" \
    "${sizes[$program]}" "$program"
done
awk -v a="${median[$after]}" -v b="${median[$before]}" 'BEGIN {printf "ratio after / before %.2f\n", a / b}'
