#!/usr/bin/env bash
# Brings translations/zelk_en.ts up to date with the texts in src/ and
# tools/: new texts appear unfinished, texts no longer in the sources are
# dropped. Translate the unfinished ones (Qt Linguist or any editor) and
# commit the .ts.
set -euo pipefail
cd "$(dirname "$0")/.."
LUPDATE=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
"$LUPDATE" -no-obsolete -locations none -source-language zh_CN -target-language en \
  src tools -ts translations/zelk_en.ts
