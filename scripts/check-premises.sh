#!/usr/bin/env bash
# Fails when a premise of a fast path (a measured constant a shortcut relies
# on) is not catalogued: every constant of a layer's Premises.h must be named
# by a test (in code, not only in a comment) and by docs/fast-paths.md, which
# gives each premise a section. A layer's Premises.h states each premise's
# measurement and where it fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
status=0
mapfile -t catalogues < <(git ls-files '*/Premises.h')
if ((${#catalogues[@]} == 0)); then
  echo "no layer has a Premises.h" >&2
  exit 1
fi
# The code of the tests, without comment lines.
code=$(git ls-files 'tests/*.cpp' 'tests/*.h' | xargs grep -hvE '^\s*//')
count=0
for catalogue in "${catalogues[@]}"; do
  if ! grep -q 'Where it fails' "$catalogue"; then
    echo "$catalogue says nowhere where its premises fail" >&2
    status=1
  fi
  while IFS= read -r name; do
    count=$((count + 1))
    if ! grep -qw -- "$name" <<<"$code"; then
      echo "$name ($catalogue) is named by no test" >&2
      status=1
    fi
    if ! grep -qw -- "$name" docs/fast-paths.md; then
      echo "$name ($catalogue) has no section in docs/fast-paths.md" >&2
      status=1
    fi
  done < <(sed -nE 's/^inline constexpr [^=]*[^A-Za-z0-9_](k[A-Za-z0-9_]+) =.*/\1/p' "$catalogue")
done
if ((status == 0)); then
  echo "every one of the $count premises in ${#catalogues[@]} catalogues is tested and has its section"
fi
exit $status
