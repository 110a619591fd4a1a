#!/usr/bin/env bash
# Configures and builds one configuration of Tarvek with CMake and Ninja.
#   scripts/build.sh [release|sanitize|thread|fuzz] [extra cmake options...]
# release  -> build/release   (optimised, what users run)
# sanitize -> build/sanitize  (AddressSanitizer and UndefinedBehaviorSanitizer)
# thread   -> build/thread    (ThreadSanitizer; the refraction's, the calculation's, the day's and the atlas's tests only)
# fuzz     -> build/fuzz      (clang and libFuzzer; the fuzzers only)
# CMake's configure output goes to build/<configuration>/configure.log, which
# is shown when the configuration fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
config=${1:-release}
shift || true
case "$config" in
  release)  opts=(-DCMAKE_BUILD_TYPE=Release) ;;
  sanitize) opts=(-DCMAKE_BUILD_TYPE=Debug -DTARVEK_SANITIZE=ON -DTARVEK_BUILD_BENCH=OFF -DTARVEK_BUILD_HELP=OFF) ;;
  thread)   opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEK_THREAD_SANITIZE=ON -DTARVEK_BUILD_UI=OFF -DTARVEK_BUILD_BENCH=OFF -DTARVEK_BUILD_HELP=OFF) ;;
  fuzz)     opts=(-DCMAKE_CXX_COMPILER=clang++ -DTARVEK_FUZZ=ON -DTARVEK_BUILD_UI=OFF -DTARVEK_BUILD_BENCH=OFF -DTARVEK_BUILD_HELP=OFF) ;;
  *) echo "unknown configuration: $config (release, sanitize, thread or fuzz)" >&2; exit 2 ;;
esac
# In CI every warning is an error.
if [[ "${CI:-}" == true ]]; then opts+=(-DTARVEK_WERROR=ON); fi
log=$root/build/$config/configure.log
mkdir -p "$root/build/$config"
if ! cmake -G Ninja -S "$root" -B "$root/build/$config" "${opts[@]}" "$@" >"$log" 2>&1; then
  cat "$log" >&2
  echo "configuring build/$config failed (the output above is in $log)" >&2
  exit 1
fi
# Warnings of the configuration are shown even when it succeeds.
if grep -q '^CMake Warning' "$log"; then cat "$log" >&2; fi
if [[ "$config" == thread ]]; then
  cmake --build "$root/build/$config" --target tarvek_atmosphere_tests tarvek_report_tests tarvek_sky_tests tarvek_atlas_tests
elif [[ "$config" == fuzz ]]; then
  cmake --build "$root/build/$config" --target settings_fuzzer calculation_fuzzer coordinates_fuzzer argv_fuzzer tile_fuzzer \
    skyline_fuzzer sounding_fuzzer
else
  cmake --build "$root/build/$config"
fi
