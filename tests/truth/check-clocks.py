#!/usr/bin/env python3
"""Every clock Tarvek prints against the tz database itself.

For every zone of zone1970.tab, at the zone's own principal place, this runs
`tarvek-cli --year YEAR --json --tz ZONE` and checks every printed moment
against Python's zoneinfo, an implementation of the tz database independent
of the one Tarvek uses, reading the same system zone files:

- each moment is written as a local date and time with its UTC offset; the
  offset must be the one zoneinfo gives for that instant, so that the printed
  wall-clock reading is the reading of that instant;
- each date's utc_offset_h must be zoneinfo's at the date's local noon, and
  its summer_time what the zone calls summer time then: the part of the year
  whose offset is ahead of the other. zoneinfo's own flag (dst()) is the zone
  file's mark, which some zones keep the other way round (Europe/Dublin and
  Africa/Windhoek until 2017 mark winter as a negative saving), so the rule
  is applied here to zoneinfo's spans, found on their own: a marked span
  behind the unmarked one beside it is winter; an unmarked span between two
  marked winters behind it, each of 60 days or more, is summer time; a marked
  span shorter than that is the clocks put back for a few weeks
  (Africa/Casablanca during Ramadan), and an unmarked span with a marked one
  on one side only is a change of the standard offset (Europe/Minsk in 1944):
  both stay standard time.

Usage: check-clocks.py TARVEK_CLI YEAR [YEAR ...]
Prints the differences and ends with "N passed, N failed"; exits 1 on any.
"""
import datetime as dt
import json
import os
import subprocess
import sys
import tempfile
import zoneinfo
from concurrent.futures import ThreadPoolExecutor

MOMENT_KEYS = ("twilight_start_airless", "twilight_start", "sunrise_airless", "sunrise", "solar_noon",
               "sunset_airless", "sunset", "twilight_end_airless", "twilight_end")


def zones_of_1970(path="/usr/share/zoneinfo/zone1970.tab"):
    """(zone, latitude, longitude) for every line of zone1970.tab."""
    found = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            _, coords, zone = line.split("\t")[:3]
            found.append((zone.strip(), *parse_iso6709(coords)))
    return found


def parse_iso6709(text):
    """'+4030-07400' or '+404251-0740023' to decimal degrees."""
    split = max(text.rfind("+"), text.rfind("-"))
    def degrees(part, width):
        sign = -1 if part[0] == "-" else 1
        digits = part[1:]
        d = int(digits[:width])
        m = int(digits[width:width + 2])
        s = int(digits[width + 2:width + 4] or 0)
        return sign * (d + m / 60 + s / 3600)
    return degrees(text[:split], 2), degrees(text[split:], 3)


def settings_for(latitude, longitude, year):
    """A settings file at the place, GMT+ from its longitude (for the checks
    of Calculate only: the clock of the tables is the named zone)."""
    def dms(value):
        sign = -1 if value < 0 else 1
        a = abs(value)
        d = int(a)
        m = int((a - d) * 60)
        s = int(round(((a - d) * 60 - m) * 60))
        if s == 60:
            m, s = m + 1, 0
        if m == 60:
            d, m = d + 1, 0
        return f"{sign * d} {sign * m} {sign * s}"
    zone = int(longitude / 15)
    return (f"{year} 1 1\n12 0 0\n{zone}\n{dms(latitude)}\n{dms(longitude)}\n0 0 0\n0.0\n-10\n0.0\n0.00\n"
            "101.290\n0\n")


def reading(tz, instant):
    """(offset in seconds, marked as daylight saving) of zoneinfo at a UTC instant."""
    local = instant.astimezone(tz)
    return int(local.utcoffset().total_seconds()), bool(local.dst())


def spans_of(tz, year):
    """zoneinfo's spans of one offset and mark from two years before the year
    to two after, each change found to the second: (begin, end, offset,
    marked), begin and end as UTC timestamps, the first and last open."""
    start = dt.datetime(year - 2, 1, 1, tzinfo=dt.timezone.utc)
    stop = dt.datetime(year + 3, 1, 1, tzinfo=dt.timezone.utc)
    step = dt.timedelta(hours=3)
    spans = []
    begin = float("-inf")
    here = reading(tz, start)
    t = start
    while t < stop:
        nxt = t + step
        there = reading(tz, nxt)
        if there != here:
            low, high = t.timestamp(), nxt.timestamp()
            while high - low > 1:
                mid = (low + high) // 2
                if reading(tz, dt.datetime.fromtimestamp(mid, dt.timezone.utc)) == here:
                    low = mid
                else:
                    high = mid
            spans.append((begin, high, *here))
            begin = high
            here = reading(tz, dt.datetime.fromtimestamp(high, dt.timezone.utc))
            t = dt.datetime.fromtimestamp(high, dt.timezone.utc)
            continue
        t = nxt
    spans.append((begin, float("inf"), *here))
    return spans


def summer_time(spans, timestamp):
    """What the zone calls summer time at a UTC timestamp, by its spans."""
    i = next(k for k, s in enumerate(spans) if s[0] <= timestamp < s[1])
    _, _, offset, marked = spans[i]
    if marked:
        sides = [spans[k] for k in (i - 1, i + 1) if 0 <= k < len(spans)]
        unmarked = [s for s in sides if not s[3]]
        return not (unmarked and offset < unmarked[0][2])
    before = spans[i - 1] if i > 0 else None
    after = spans[i + 1] if i + 1 < len(spans) else None
    def winter(s):
        return s is not None and s[3] and s[2] < offset and s[1] - s[0] >= 60 * 86400
    return winter(before) and winter(after)


def check_zone(cli, zone, latitude, longitude, year, folder):
    """The differences found for one zone and year, as text lines."""
    path = os.path.join(folder, f"{zone.replace('/', '_')}-{year}.ini")
    with open(path, "w", encoding="ascii") as f:
        f.write(settings_for(latitude, longitude, year))
    run = subprocess.run([cli, path, "--year", str(year), "--json", "--tz", zone], capture_output=True, text=True)
    if run.returncode != 0:
        return [f"{zone} {year}: exit {run.returncode}: {run.stderr.strip()}"], 0
    tz = zoneinfo.ZoneInfo(zone)
    spans = spans_of(tz, year)
    problems = []
    checked = 0
    for line in run.stdout.splitlines():
        row = json.loads(line)
        date = dt.date.fromisoformat(row["date"])
        noon = dt.datetime(date.year, date.month, date.day, 12, tzinfo=tz)
        # A noon the clock skips is read after the gap, as zoneinfo's fold 0 does.
        noon = noon.astimezone(dt.timezone.utc).astimezone(tz)
        offset_h = noon.utcoffset().total_seconds() / 3600
        summer = summer_time(spans, noon.timestamp())
        checked += 1
        if abs(row["utc_offset_h"] - offset_h) > 1e-9 or bool(row["summer_time"]) != summer:
            problems.append(f"{zone} {row['date']}: utc_offset_h {row['utc_offset_h']} summer {row['summer_time']}"
                            f", tz database {offset_h} summer {summer}")
        for key in MOMENT_KEYS:
            text = row.get(key)
            if text is None:
                continue
            checked += 1
            printed = dt.datetime.fromisoformat(text)
            instant = printed.astimezone(dt.timezone.utc)
            expected = instant.astimezone(tz)
            if printed.utcoffset() != expected.utcoffset():
                problems.append(f"{zone} {row['date']} {key}: printed {text}, the clock read "
                                f"{expected.isoformat()} at that instant")
    return problems, checked


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    cli, years = argv[1], [int(y) for y in argv[2:]]
    zones = zones_of_1970()
    with tempfile.TemporaryDirectory() as folder, ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        jobs = [pool.submit(check_zone, cli, z, lat, lon, y, folder) for z, lat, lon in zones for y in years]
        problems, checked = [], 0
        for job in jobs:
            p, c = job.result()
            problems += p
            checked += c
    for p in problems[:200]:
        print(p)
    print(f"{len(zones)} zones, years {', '.join(map(str, years))}: {checked} printed values checked")
    print(f"{checked - len(problems)} passed, {len(problems)} failed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
