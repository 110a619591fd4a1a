#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over every layer, the
# window-free core, the command line and the windows: every source and (through .clang-tidy's HeaderFilterRegex)
# every header they include of those layers, using the compile commands of a
# configured build folder (default build/release). Fails on any finding.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
cd "$root"
layers=(numeric files zones atmosphere astro report places terrain sounding sky atlas cli ui)
mapfile -t files < <(git ls-files "${layers[@]/%//*.cpp}")
# clang-tidy checks a header where a source includes it: every header of the
# layers must be included by a source or another header of them.
mapfile -t headers < <(git ls-files "${layers[@]/%//*.h}")
status=0
for header in "${headers[@]}"; do
  if ! grep -qF "#include \"$header\"" "${files[@]}" "${headers[@]}"; then
    echo "$header is included nowhere in the layers, so clang-tidy never checks it" >&2
    status=1
  fi
done
# Four sources a process, as many processes at once as the machine has cores.
printf '%s\0' "${files[@]}" | xargs -0 -n 4 -P "$(nproc)" clang-tidy -p "$build" --quiet || status=1
((status == 0)) || exit 1
echo "clang-tidy: no findings in ${#files[@]} sources and ${#headers[@]} headers"
