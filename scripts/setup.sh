#!/usr/bin/env bash
# Installs every Debian package that building, testing, benchmarking, fuzzing
# and running the viewer need. Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang clang-format
  libclang-rt-14-dev libfuzzer-14-dev
  # Qt 6 (widgets, printing, concurrency, tests, SVG icons, GIF reader)
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-image-formats-plugins
  libgl-dev
  # translations: lupdate/lrelease, their CMake functions, Qt's own dialog texts
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
  # codecs, archives, network, keyring
  libjpeg62-turbo-dev libzip-dev zlib1g-dev libcurl4-openssl-dev qtkeychain-qt6-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev libtiff-dev valgrind
  # PDF export (qpdf for the file, libtiff's Group 4 coder) and the independent
  # renderers and TIFF tools its tests and benchmarks compare with
  libqpdf-dev mupdf-tools libtiff-tools
  # text of scanned pages: the recognition engine and its Chinese and English
  # language data, the text store; the engine's command for the benchmark
  libtesseract-dev tesseract-ocr-chi-sim tesseract-ocr-chi-tra tesseract-ocr-eng
  libsqlite3-dev tesseract-ocr
  # running the window headless, screenshots, fonts and icons
  xvfb xauth imagemagick fonts-noto-cjk adwaita-icon-theme hicolor-icon-theme
  # driving the window headless, looking at printed PDFs, the desktop's MIME tools
  xdotool poppler-utils xdg-utils
  # running zelk-pdg over many books (the README's example and its test)
  parallel
  # checking the installed desktop files: MIME database, AppStream metainfo
  shared-mime-info appstream
  # the local glyph collection server: bitmap fonts, their converter, Unihan
  unifont xfonts-intl-chinese xfonts-intl-chinese-big pcf2bdf unicode-data gzip bzip2
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
