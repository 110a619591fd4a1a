#!/usr/bin/env bash
# The calendar of --ics imported into khal, Debian's calendar program for the
# terminal, as a user would (a calendar folder of its own, a fresh HOME):
# every sunrise, sunset and event of the CSV is listed at its reading on the
# place's clock, across the night summer time begins; imported again, the
# events stay as many; written again in other air and imported, they are
# updated, not doubled.
#   calendar-import.sh TARVEK-CLI
set -euo pipefail
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p cal home
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share TZ=UTC
cat >config <<CONFIG
[calendars]
[[sun]]
path = $work/cal
[locale]
timeformat = %H:%M:%S
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M:%S
longdatetimeformat = %Y-%m-%d %H:%M:%S
default_timezone = Europe/Berlin
local_timezone = Europe/Berlin
[default]
default_calendar = sun
CONFIG
place=(--lat 52.5 --lon 13.4 --tz Europe/Berlin --date 2026-03-27 --from 2026-03-27 --to 2026-03-31
  --event "Tzeit:-8.5:evening")
"$cli" "${place[@]}" --ics sun.ics --csv >sun.csv
khal -c config import --batch -a sun sun.ics
# "2026-03-29 06:47:53 Sunrise" from the CSV's columns of the three moments.
expect() {
  python3 - "$1" <<'PY'
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline="")))
head = [h.split(" (")[0] for h in rows[0]]
for row in rows[1:]:
    for column, title in (("sunrise", "Sunrise"), ("sunset", "Sunset"), ("Tzeit evening", "Tzeit")):
        cell = row[head.index(column)]
        print(f"{cell[0:10]} {cell[11:19]} {title}")
PY
}
expect sun.csv >expected
listed() { khal -c config list --format "{start} {title}" --day-format "" 2026-03-27 5d | grep -v '^$' | sort; }
listed >got
sort expected | diff - got
test "$(wc -l <expected)" -eq 15
test "$(find cal -name '*.ics' | wc -l)" -eq 15
khal -c config import --batch -a sun sun.ics
test "$(find cal -name '*.ics' | wc -l)" -eq 15
"$cli" "${place[@]}" --temperature 30 --pressure 95 --ics sun.ics --csv >warm.csv
khal -c config import --batch -a sun sun.ics
test "$(find cal -name '*.ics' | wc -l)" -eq 15
expect warm.csv | sort | diff - <(listed)
if diff -q got <(listed) >/dev/null; then
  echo "in other air khal lists the same readings: the events were not updated" >&2
  exit 1
fi
echo "khal lists the calendar's 15 moments at the CSV's readings; imported again it updates them"
