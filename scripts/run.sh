#!/usr/bin/env bash
# Installs what is missing, makes a release build and opens the viewer on the
# bundled sample book (or on the page given as the first argument).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELK_BUILD_TESTS=OFF
cmake --build build/release -j "$jobs"
page="${1:-}"
if [ -z "$page" ] && [ -d build/release/samples/book ]; then
  page=$(ls build/release/samples/book/*.pdg 2>/dev/null | head -n 1 || true)
fi
if [ -n "$page" ]; then
  exec build/release/src/app/zelk-viewer "$page"
else
  exec build/release/src/app/zelk-viewer
fi
