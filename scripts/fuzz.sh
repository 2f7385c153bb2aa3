#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each for a
# given time: scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
# Corpora grow in build/fuzz/corpus/<target>; crashes, hangs (10 s per input)
# and memory blow-ups (2 GB) land in build/fuzz/findings/<target>. Extra
# libFuzzer flags come from FUZZ_FLAGS (for example "-fork=1 -ignore_crashes=1
# -ignore_timeouts=1 -ignore_ooms=1" to keep going past findings).
# Exit status 1 when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_pdg_decode fuzz_g3fax2d fuzz_pdg_roundtrip fuzz_page_load fuzz_glyph_text
    fuzz_stroke_file fuzz_book_info fuzz_zip_book fuzz_bookmarks fuzz_decoder_list
    fuzz_glyph_request fuzz_pdf_export fuzz_g4_encode fuzz_text_store fuzz_lean_thumbnail fuzz_tiff_page)
fi
build=build/fuzz
lock=(flock /tmp/zelk-build.lock)
if [ ! -f "$build/build.ninja" ]; then
  "${lock[@]}" cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZELK_BUILD_FUZZ=ON -DZELK_BUILD_TESTS=OFF
fi
"${lock[@]}" cmake --build "$build" --target fuzz_make_seeds "${targets[@]}" -j2
ASAN_OPTIONS=detect_leaks=0 "$build/fuzz/fuzz_make_seeds" "$build/corpus"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
# Targets that go through files (ZIP books, settings, bookinfo.dat) keep them
# in memory when they can.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  echo "== $t for ${seconds}s"
  extra=()
  # The settings reader keeps every file it parsed for the process, one per
  # input here; each input then looks like a leak and costs a full leak scan.
  if [ "$t" = fuzz_bookmarks ]; then extra=(-detect_leaks=0); fi
  if ! "$build/fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 \
      -timeout=10 -max_len=65536 "${extra[@]}" ${FUZZ_FLAGS:-} -artifact_prefix="$build/findings/$t/" "$build/corpus/$t" \
      2>"$build/findings/$t.log"; then
    status=1
    echo "!! $t found a problem; see $build/findings/$t.log"
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb|new_units_added)' \
    "$build/findings/$t.log" || true
  tail -n 2 "$build/findings/$t.log" | grep -E 'cov:|Done' || true
done
exit $status
