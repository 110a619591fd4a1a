#!/usr/bin/env bash
# Takes the pictures of the main dialog for the README: builds if needed, runs
# tarvek under a virtual X display with a sample settings file, presses
# Calculate and saves the dialog as docs/screenshots/main-dialog.png; then
# once more at the scale factor 2 with the window made larger, so that the
# whole report shows, as docs/screenshots/main-dialog-scale2.png.
#   scripts/screenshot.sh [BUILD_DIR]   (default: build/release)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
if [[ ! -x "$build/bin/tarvek" ]]; then
  if [[ "$build" == "$root/build/release" ]]; then
    bash "$root/scripts/build.sh" release
  else
    cmake --build "$build" --target tarvek
  fi
fi
build=$(cd "$build" && pwd)
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: install the package xvfb" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# 28 June 2003, 14:30:05, two hours east with summer time, 45 30 0 north, 10 15 0 east.
printf '2003 6 28\n14 30 5\n2\n45 30 0\n10 15 0\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.290\n1\n' > "$work/Tarvek.ini"
mkdir -p "$root/docs/screenshots"
chmod 700 "$work"
cp "$work/Tarvek.ini" "$work/sample.ini"
out="$root/docs/screenshots/main-dialog.png"
(cd "$work" && XDG_RUNTIME_DIR="$work" xvfb-run -a -s "-screen 0 1024x768x24" "$build/bin/tarvek" --screenshot "$work/shot.png")
cp "$work/shot.png" "$out"
echo "wrote $out"
# The same case again (Calculate has rewritten the file in its own forms).
cp "$work/sample.ini" "$work/Tarvek.ini"
out="$root/docs/screenshots/main-dialog-scale2.png"
(cd "$work" && XDG_RUNTIME_DIR="$work" QT_SCALE_FACTOR=2 xvfb-run -a -s "-screen 0 2560x1600x24" \
  "$build/bin/tarvek" --screenshot "$work/shot2.png" --screenshot-size 720x560)
cp "$work/shot2.png" "$out"
echo "wrote $out"
