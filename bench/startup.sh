#!/usr/bin/env bash
# The start of tarvek-cli without --dem, beside the start of a plain C
# program that returns at once:
#   bench/startup.sh [TARVEK-CLI] [RUNS]
# (by default build/release/bin/tarvek-cli, 200 runs). For each of: the
# plain C program, tarvek-cli --version, and tarvek-cli's report of the
# sample settings file, it gives the processor time (user and system) of one
# start, the mean of perf stat's task-clock over the runs, and the peak
# resident memory, the median of GNU time's over the runs. Neither loads the
# tile reader module, nor GDAL with it: the aims are 5 ms and 12 MiB.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cli=$(realpath "${1:-$root/build/release/bin/tarvek-cli}")
runs=${2:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'int main(void) { return 0; }\n' > "$work/plain.c"
cc -O2 -o "$work/plain" "$work/plain.c"
cp "$root/samples/Tarvek.ini" "$work/Tarvek.ini"

# Processor time of one start, ms: perf stat's mean task-clock.
cpu_ms() {
  perf stat -r "$runs" -x, -e task-clock "$@" 2>&1 >/dev/null | awk -F, '$3 == "task-clock" { printf "%.2f", $1 }'
}
# Peak resident memory, MiB: the median over the runs.
peak_mib() {
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1
  done | sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] / 1024 }'
}

echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $runs runs each; $cli"
printf '%-34s %12s %12s\n' "start" "processor" "peak memory"
while IFS='|' read -r name command; do
  read -ra argv <<< "$command"
  printf '%-34s %9s ms %8s MiB\n' "$name" "$(cpu_ms "${argv[@]}")" "$(peak_mib "${argv[@]}")"
done <<EOF
a plain C program|$work/plain
tarvek-cli --version|$cli --version
tarvek-cli's report (samples/)|$cli $work/Tarvek.ini
EOF
if grep -q libgdal < <(ldd "$cli"); then echo "note: $cli links GDAL"; fi
