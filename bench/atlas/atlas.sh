#!/usr/bin/env bash
# Times the atlas as a user runs it: tarvek-cli --atlas over places files made
# for it, the output written to a file, as GNU time measures the whole
# program (wall-clock time, processor time, peak resident memory):
#   bench/atlas/atlas.sh [TARVEK-CLI] [WORK-FOLDER]
# (by default build/release/bin/tarvek-cli and build/atlas-bench, which keeps
# the tiles for the next run: some 100 MB).
#  1. 1,000 and 10,000 place-years without terrain on every core; the 1,000
#     also on one thread, for the speed-up (and the processor time, which
#     should stay the same: the threads share nothing but the output).
#     Aims: 10,000 in under 15 s, within 10 % of a linear speed-up; the peak
#     memory of 1,000 and 10,000 alike.
#  2. 1,000 place-years over their own one-arc-second tiles (the skyline of
#     each from the tiles within 50 km, then its year with the visible
#     events) on every core. Aim: under 60 s.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
cli=$(realpath "${1:-$root/build/release/bin/tarvek-cli}")
work=${2:-$root/build/atlas-bench}
mkdir -p "$work"
cores=$(nproc)
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), load average $(cut -d' ' -f1-3 /proc/loadavg)"

run() {  # label, then the arguments of tarvek-cli
  local label=$1
  shift
  rm -f "$work/out"
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$cli" "$@" --output "$work/out" 2>"$work/err" || true
  read -r wall user system peak <"$work/time"
  printf '%-44s %8.2f s wall %9.2f s processor %8.1f MiB peak   (%s bytes out, load %s)\n' "$label" "$wall" \
    "$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')" \
    "$(stat -c %s "$work/out")" "$(cut -d' ' -f1 /proc/loadavg)"
  echo "$wall" >"$work/last-wall"
}

python3 "$here/make-places.py" 1000 >"$work/places-1000.csv"
python3 "$here/make-places.py" 10000 >"$work/places-10000.csv"
run "1,000 place-years, 1 thread" --atlas "$work/places-1000.csv" --year 2026 --threads 1
one=$(cat "$work/last-wall")
run "1,000 place-years, $cores threads" --atlas "$work/places-1000.csv" --year 2026
all=$(cat "$work/last-wall")
echo "speed-up from 1 to $cores threads: $(awk -v a="$one" -v b="$all" 'BEGIN { printf "%.2f", a / b }') (linear: $cores)"
run "10,000 place-years, $cores threads" --atlas "$work/places-10000.csv" --year 2026
run "10,000 place-years as JSON Lines" --atlas "$work/places-10000.csv" --year 2026 --json

python3 "$here/make-tiles.py" "$work/tiles" 1000 1
run "1,000 place-years over tiles, $cores threads" --atlas "$work/tiles/places.csv" --year 2026
head -101 "$work/tiles/places.csv" >"$work/tiles/places-100.csv"
run "100 place-years over tiles, $cores threads" --atlas "$work/tiles/places-100.csv" --year 2026
rm -f "$work/out"
