#!/bin/sh
# Page turns and peak memory of the viewer on a book of A4 pages: once with
# the offscreen platform, once on an X server (Xvfb). Builds the release
# configuration first.
#   bench/page_turn.sh [--pages N] [--pause-ms MS] [--zoom fullsize] [--window WxH] [--sizes]
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELK_BUILD_BENCH=ON >/dev/null
cmake --build build/release --target page_turn_bench >/dev/null
bench=build/release/bench/page_turn_bench
echo "== offscreen"
QT_QPA_PLATFORM=offscreen "$bench" "$@"
echo "== Xvfb"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 3200x2000x24" "$bench" "$@"
