#!/usr/bin/env bash
# Takes the pictures of the main dialog for the README: builds if needed, runs
# tarvek under a virtual X display with a sample settings file, presses
# Calculate and saves the dialog as docs/screenshots/main-dialog.png; then
# once more at the scale factor 2 with the window made larger, so that the
# whole report shows, as docs/screenshots/main-dialog-scale2.png. Then the
# Place window and the Day and year window at the scale factors 1 and 2 and
# every window on a dark palette, on a screen of 1600x1000 (800x500 at the
# scale factor 2): place-window*.png, day-year*.png, main-dialog-dark.png.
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
# The other windows, at the scale factors 1 and 2 and on a dark palette.
if [[ ! -x "$build/bin/tarvek_ui_screenshots" ]]; then cmake --build "$build" --target tarvek_ui_screenshots; fi
shots() {  # SUFFIX SCALE [dark], then the pictures to keep
  local suffix=$1 scale=$2 dark=$3
  shift 3
  cp "$work/sample.ini" "$work/Tarvek.ini"
  mkdir -p "$work/shots"
  (cd "$work" && XDG_RUNTIME_DIR="$work" QT_SCALE_FACTOR=$scale xvfb-run -a -s "-screen 0 1600x1000x24" \
    "$build/bin/tarvek_ui_screenshots" "$work/shots" "$suffix" $dark)
  for name in "$@"; do
    cp "$work/shots/$name$suffix.png" "$root/docs/screenshots/$name$suffix.png"
    echo "wrote docs/screenshots/$name$suffix.png"
  done
}
shots "" 1 "" place-window
shots -scale2 2 "" place-window day-year
shots -dark 1 dark main-dialog place-window day-year day-year-year
