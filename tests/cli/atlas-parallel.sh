#!/usr/bin/env bash
# The user's guide's recipe for GNU parallel, on this computer (":" in
# --sshlogin is the computer itself): shards run two at a time and joined
# as the guide joins them are the whole atlas, byte for byte; run again, the
# same command leaves every shard as it is; and with --json and
# --keep-order the shards' stream is the whole atlas's.
#   atlas-parallel.sh TARVEK-CLI
set -euo pipefail
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
{
  echo "name,latitude,longitude,height,zone"
  for i in $(seq 1 23); do
    echo "Place $i,$((i * 7 % 140 - 65)).25,$((i * 37 % 50 - 15)).5,$((i * 13)),Europe/Berlin"
  done
} >places.csv
days=(--from 2026-03-25 --to 2026-04-03)
"$cli" --atlas places.csv "${days[@]}" --output whole.csv
seq 1 6 | parallel --will-cite --sshlogin 2/: --workdir "$work" \
  "$cli" --atlas places.csv "${days[@]}" --shard {}/6 --output shard-{}.csv --resume
{ head -n 1 shard-1.csv; for k in $(seq 1 6); do tail -n +2 "shard-$k.csv"; done; } >joined.csv
cmp whole.csv joined.csv
md5sum shard-*.csv >before
seq 1 6 | parallel --will-cite --sshlogin 2/: --workdir "$work" \
  "$cli" --atlas places.csv "${days[@]}" --shard {}/6 --output shard-{}.csv --resume
md5sum -c --quiet before
"$cli" --atlas places.csv "${days[@]}" --json >whole.jsonl
seq 1 6 | parallel --will-cite --keep-order --sshlogin 2/: \
  "$cli" --atlas places.csv "${days[@]}" --json --shard {}/6 >joined.jsonl
cmp whole.jsonl joined.jsonl
echo "the shards of GNU parallel are the whole atlas"
