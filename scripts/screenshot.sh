#!/usr/bin/env bash
# Takes the pictures of the main dialog for the README: builds if needed, runs
# tarvek under a virtual X display with a sample settings file, presses
# Calculate and saves the dialog as docs/screenshots/main-dialog.png; then
# once more at the scale factor 2 with the window made larger, so that the
# whole report shows, as docs/screenshots/main-dialog-scale2.png. Then the
# Place window and the Day and year window on a desktop with a window
# manager: at 1920x1200, at the scale factor 2 on 1600x1000 (800x500 to lay
# out in), and every window on a dark palette: place-window*.png,
# day-year*.png, main-dialog-dark.png.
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
# The other windows on a desktop's screen with a window manager (openbox),
# which places them and gives the focus as a desktop does: 1920x1200 at the
# scale factor 1, 1600x1000 at 2 (800x500 to lay out in), and on a dark
# palette. The Day and year window opens at its first size: no size is kept
# from an earlier run (the configuration folder is the run's own).
if [[ ! -x "$build/bin/tarvek_ui_screenshots" ]]; then cmake --build "$build" --target tarvek_ui_screenshots; fi
for tool in Xvfb openbox xprop; do
  command -v $tool >/dev/null || { echo "$tool is missing: bash scripts/install-deps.sh installs it" >&2; exit 1; }
done
shots() {  # SUFFIX SCALE SCREEN [dark], then the pictures to keep
  local suffix=$1 scale=$2 screen=$3 dark=$4
  shift 4
  cp "$work/sample.ini" "$work/Tarvek.ini"
  rm -rf "$work/shots" "$work/config"
  mkdir -p "$work/shots" "$work/config"
  (cd "$work" && XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config" QT_SCALE_FACTOR=$scale \
    TARVEK_SCREEN=$screen bash "$root/tests/ui/xvfb-openbox.sh" "$build/bin/tarvek_ui_screenshots" "$work/shots" \
    "$suffix" $dark)
  for name in "$@"; do
    cp "$work/shots/$name$suffix.png" "$root/docs/screenshots/$name$suffix.png"
    echo "wrote docs/screenshots/$name$suffix.png"
  done
}
shots "" 1 1920x1200 "" place-window day-year day-year-year day-year-sky
shots -scale2 2 1600x1000 "" place-window day-year
shots -dark 1 1920x1200 dark main-dialog place-window day-year day-year-year
