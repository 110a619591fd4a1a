#!/usr/bin/env bash
# Fails when a source file of a layer includes a layer above it, or when the
# computing core includes a Qt header. The layers, lowest first:
#   numeric, files (reading a user's file) < zones < atmosphere < astro < report < cli
# with zones/ (the clocks of the world) on the numeric ground, places/ (the
# place search) beside the calculation on zones/, sky/ (the day and the year)
# on astro/ and terrain/ beside report/, both below cli/, terrain/ (the
# skyline) on atmosphere/, sounding/ (the readers of soundings) on
# atmosphere/, files/ and zones/, below sky/ and cli/, and atlas/ (many
# places' tables) on report/, places/ and sky/, below cli/.
# ui/ and the tests sit above all of them.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
declare -A allowed=(
  [numeric]="numeric"
  [files]="files"
  [zones]="numeric files zones"
  [atmosphere]="numeric files atmosphere"
  [astro]="numeric files zones atmosphere astro"
  [report]="numeric files zones atmosphere astro report"
  [places]="numeric files zones places"
  [terrain]="numeric files atmosphere terrain"
  [sounding]="numeric files zones atmosphere sounding"
  [sky]="numeric files zones atmosphere astro terrain sounding sky"
  [atlas]="numeric files zones atmosphere astro report places terrain sounding sky atlas"
  [cli]="numeric files zones atmosphere astro report places terrain sky sounding atlas cli"
)
status=0
for layer in "${!allowed[@]}"; do
  [[ -d $layer ]] || continue
  while IFS= read -r line; do
    file=${line%%:*}
    included=$(sed -E 's/.*#include +"([^/"]+)\/.*/\1/' <<<"${line#*:}")
    if [[ " ${allowed[$layer]} " != *" $included "* ]]; then
      echo "$file includes $included/, above its layer $layer: ${line#*:}" >&2
      status=1
    fi
  done < <(grep -rnE '^\s*#\s*include\s+"[^/"]+/' --include='*.h' --include='*.cpp' "$layer" | sed -E 's/^([^:]+):[0-9]+:/\1:/')
  if [[ $layer != cli ]] && grep -rnE '^\s*#\s*include\s+<Q' --include='*.h' --include='*.cpp' "$layer" >&2; then
    echo "the computing core ($layer/) includes a Qt header" >&2
    status=1
  fi
done
if ((status == 0)); then echo "every layer includes only itself and the layers below it"; fi
exit $status
