#!/usr/bin/env bash
# Builds Tarvek and runs every test: the optimised build, then the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, the calculation's
# threads under ThreadSanitizer, and the fuzzers.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== optimised build"
bash scripts/build.sh release
echo "== layout and static checks"
bash scripts/check-format.sh
bash scripts/tidy.sh build/release
(cd build/release && ctest --output-on-failure -j "$jobs")

echo "== the windows and the command line on other days of the computer's clock"
# The same suites with the computer's clock set by libfaketime: just past New
# Year, past the last second of 32-bit time, the last day the date fields
# take (the clock runs into 2100 meanwhile), and the earliest a clock could
# say. The monotonic clock, which tells no date and which Qt's timers run on,
# stays the machine's. libfaketime opens a shared-memory file in every
# process it starts, which takes the place of a closed standard output: the
# two tests of a closed standard output run in the ordinary run only.
closed_stdout='^(Output\.AFailedWriteExitsWithOneAndSaysSo|CommandLineTable\.EveryOutputExitsWithOneWhenItsOutputFails)$'
for day in '2027-01-01 00:00:30' '2038-01-19 03:14:00' '2099-12-31 23:59:30' '1970-01-02 00:00:00'; do
  seen=$(faketime --exclude-monotonic "$day" date +%Y-%m-%d)
  if [[ $seen != "${day%% *}" ]]; then
    echo "faketime did not set the clock to $day (the clock said $seen)" >&2
    exit 1
  fi
  echo "-- the computer's clock at $day"
  (cd build/release && faketime --exclude-monotonic "$day" \
    ctest --output-on-failure -j "$jobs" -L 'window|command-line' -E "$closed_stdout")
done

echo "== sanitizer build (address, undefined behaviour)"
bash scripts/build.sh sanitize
# Qt and the system libraries keep some allocations for the life of the
# process; leaks are not what this configuration is for.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build/sanitize && ctest --output-on-failure -j "$jobs")

echo "== thread sanitizer over the calculation's threads"
bash scripts/build.sh thread
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
build/thread/bin/tarvek_atmosphere_tests --gtest_filter='MinimalApparentElevation.*:TrueElevation.*:ApparentElevation.*'
build/thread/bin/tarvek_report_tests --gtest_filter='FastForm.*'
# The day curve follows the search on several threads near a raised horizon;
# a day's skyline points are traced on a pool of threads.
build/thread/bin/tarvek_sky_tests --gtest_filter='DayCurve.*:VisibleDay.PointsTracedOnThreadsAreTheSerialTraces'
# The atlas computes its places on a pool of threads.
build/thread/bin/tarvek_atlas_tests --gtest_filter='AtlasRun.*'

echo "== settings reader, whole calculation, coordinate reader, command line, tiles', skyline profiles' and soundings' files under libFuzzer (clang), for a bounded time"
bash scripts/build.sh fuzz
(cd build/fuzz && ctest --output-on-failure -R '^(Settings|Calculation|Coordinates|Argv|Tile|Skyline|Sounding)Fuzzer$')

# The Debian package, installed into a fresh Debian 12 root made by debootstrap
# (needs root and Debian's mirror): in CI, or when TARVEK_TEST_PACKAGE=1.
if [[ "${CI:-}" == true || "${TARVEK_TEST_PACKAGE:-}" == 1 ]]; then
  echo "== the Debian package in a fresh Debian 12"
  bash scripts/package.sh
  bash scripts/test-package.sh build/package/tarvek_*.deb
fi
