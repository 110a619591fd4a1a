#!/usr/bin/env bash
# Configures and builds one configuration of Tarvek with CMake and Ninja.
#   scripts/build.sh [release|sanitize] [extra cmake options...]
# release  -> build/release   (optimised, what users run)
# sanitize -> build/sanitize  (AddressSanitizer and UndefinedBehaviorSanitizer)
# thread   -> build/thread    (ThreadSanitizer; the core's and the day's tests only)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
config=${1:-release}
shift || true
case "$config" in
  release)  opts=(-DCMAKE_BUILD_TYPE=Release) ;;
  sanitize) opts=(-DCMAKE_BUILD_TYPE=Debug -DTARVEK_SANITIZE=ON -DTARVEK_BUILD_BENCH=OFF -DTARVEK_BUILD_HELP=OFF) ;;
  thread)   opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEK_THREAD_SANITIZE=ON -DTARVEK_BUILD_UI=OFF -DTARVEK_BUILD_BENCH=OFF -DTARVEK_BUILD_HELP=OFF) ;;
  *) echo "unknown configuration: $config (release, sanitize or thread)" >&2; exit 2 ;;
esac
# In CI every warning is an error.
if [[ "${CI:-}" == true ]]; then opts+=(-DTARVEK_WERROR=ON); fi
cmake -G Ninja -S "$root" -B "$root/build/$config" "${opts[@]}" "$@" >/dev/null
if [[ "$config" == thread ]]; then
  cmake --build "$root/build/$config" --target tarvek_core_tests tarvek_sky_tests
else
  cmake --build "$root/build/$config"
fi
