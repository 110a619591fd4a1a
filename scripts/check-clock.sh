#!/usr/bin/env bash
# Fails when anything but ui/WindowClock.h reads the computer's clock: every
# "now" of the program (Computer time, Today, the mark of today) goes through
# the one clock that the main dialog hands to its windows, and the tests give
# their own, so that nothing they check depends on the day they run. Timers
# that measure how long something takes (a steady clock) are no reading of
# the date and are not looked for; the benchmarks are not looked at.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
readings='QDate::currentDate|QDateTime::current|QTime::currentTime|system_clock::now|\btime\((nullptr|NULL|0)\)|\bgettimeofday\(|CLOCK_REALTIME|\bstd::time\(|\blocaltime\(|\bgmtime\('
found=$(grep -rnE "$readings" --include='*.h' --include='*.cpp' --include='*.c' \
          numeric zones atmosphere terrain astro report places sky atlas cli ui tests |
        grep -v '^ui/WindowClock\.h:' || true)
if [[ -n $found ]]; then
  echo "the computer's clock is read outside ui/WindowClock.h:" >&2
  echo "$found" >&2
  exit 1
fi
echo "the computer's clock is read only through ui/WindowClock.h"
