#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over the window-free core,
# using the compile commands of a configured build folder (default
# build/release). Fails on any finding.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
cd "$root"
mapfile -t files < <(git ls-files 'zones/*.cpp' 'astro/*.cpp' 'atmosphere/*.cpp' 'report/*.cpp' 'places/*.cpp' 'sky/*.cpp' 'terrain/*.cpp' 'sounding/*.cpp' 'cli/*.cpp')
clang-tidy -p "$build" --quiet "${files[@]}"
echo "clang-tidy: no findings in ${#files[@]} files"
