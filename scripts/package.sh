#!/usr/bin/env bash
# Builds the Debian package: installs the tools and the build dependencies
# that debian/control names, builds from a clean copy of the sources in
# build/deb/work, leaves zelk-viewer_<version>_<arch>.deb (and its -dbgsym
# package) in build/deb/ and runs lintian on them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
tools=(dpkg-dev debhelper lintian)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
if ! dpkg-checkbuilddeps debian/control >/dev/null 2>&1 || [ ${#missing[@]} -gt 0 ]; then
  echo "package: installing the packaging tools and build dependencies"
  $SUDO apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get build-dep -y -qq --no-install-recommends "$root"
fi

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
out=build/deb
work=$out/work
src=$work/zelk-viewer-$version
rm -rf "$work"
mkdir -p "$src"
# The sources as git sees them (tracked and new files, nothing ignored), so
# earlier build folders never reach the package build.
git ls-files -z --cached --others --exclude-standard |
  (while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done) |
  tar --null -T - -cf - | tar -xf - -C "$src"

(cd "$src" && dpkg-buildpackage -b -us -uc -j"$(nproc 2>/dev/null || echo 2)")

rm -f "$out"/*.deb "$out"/*.buildinfo "$out"/*.changes
mv "$work"/*.deb "$work"/*.buildinfo "$work"/*.changes "$out"/
changes=$out/zelk-viewer_${version}_${arch}.changes
echo "package: built"
ls -l "$out"/*.deb
echo "package: lintian"
lintian --fail-on error --display-info "$changes"

# The package holds exactly the files the project installs (man pages
# gzipped, plus the package's own documentation).
listed=$(grep -v '^#' packaging/package_files.txt | sort)
packed=$(dpkg-deb --fsys-tarfile "$out/zelk-viewer_${version}_${arch}.deb" | tar -t | grep -v '/$' |
  sed -e 's|^\./usr/||' -e 's|^\(share/man/.*\)\.gz$|\1|' | grep -v '^share/doc/zelk-viewer/' | sort)
if [ "$listed" != "$packed" ]; then
  echo "package: its files differ from packaging/package_files.txt:" >&2
  diff <(echo "$listed") <(echo "$packed") >&2 || true
  exit 1
fi
echo "package: file list matches packaging/package_files.txt"
