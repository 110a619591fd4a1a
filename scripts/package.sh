#!/usr/bin/env bash
# Builds the Debian package of Tarvek from scratch, in a build folder of its
# own that is emptied first, and prints where it is:
#   scripts/package.sh   ->   build/package/tarvek_<version>_<arch>.deb
# The programs are installed under /usr; the package's dependencies are found
# by dpkg-shlibdeps from the libraries they link.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
if [[ -n "$(git status --porcelain 2>/dev/null || true)" ]]; then
  echo "note: the work tree has changes that are not committed; they go into the package" >&2
fi
out=$root/build/package
rm -rf "$out"
cmake -G Ninja -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DTARVEK_BUILD_TESTS=OFF -DTARVEK_BUILD_BENCH=OFF >/dev/null
cmake --build "$out"
(cd "$out" && cpack -G DEB >/dev/null)
ls "$out"/tarvek_*.deb
