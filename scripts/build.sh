#!/usr/bin/env bash
# Configures and builds one configuration of Tarvek with CMake and Ninja.
#   scripts/build.sh [release|sanitize] [extra cmake options...]
# release  -> build/release   (optimised, what users run)
# sanitize -> build/sanitize  (AddressSanitizer and UndefinedBehaviorSanitizer)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
config=${1:-release}
shift || true
case "$config" in
  release)  opts=(-DCMAKE_BUILD_TYPE=Release) ;;
  sanitize) opts=(-DCMAKE_BUILD_TYPE=Debug -DTARVEK_SANITIZE=ON -DTARVEK_BUILD_BENCH=OFF -DTARVEK_BUILD_HELP=OFF) ;;
  *) echo "unknown configuration: $config (release or sanitize)" >&2; exit 2 ;;
esac
# In CI every warning is an error.
if [[ "${CI:-}" == true ]]; then opts+=(-DTARVEK_WERROR=ON); fi
cmake -G Ninja -S "$root" -B "$root/build/$config" "${opts[@]}" "$@" >/dev/null
cmake --build "$root/build/$config"
