#!/usr/bin/env bash
# Instructions per page for our decoder and libtiff's Group 4 decoder, counted
# by callgrind inside the decoding functions only (four decodes each: the
# benchmark's own check and three more).
# usage: bench/callgrind.sh [path/to/fax_decode_bench]
set -euo pipefail
bench=${1:-build/bench/bench/fax_decode_bench}
out=$(mktemp -d)
count() {  # name toggle-function
  ZELK_DECODE_ONLY=$1 valgrind --tool=callgrind --callgrind-out-file="$out/$1.out" \
    --toggle-collect="$2" "$bench" >/dev/null 2>"$out/$1.log"
  local ir
  ir=$(callgrind_annotate "$out/$1.out" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
  echo "$1: $((ir / 4)) instructions per page"
}
count zelk 'zelk::G3Fax2D::DecodePage*'
count libtiff 'TIFFReadEncodedStrip'
