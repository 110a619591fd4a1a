#!/usr/bin/python3
"""The calendar tarvek-cli writes, read by an iCalendar parser of its own.

For every zone of zone1970.tab, at the zone's own principal place, this runs
`tarvek-cli --year YEAR --tz ZONE --ics FILE --csv` with events of the user's
own, and reads the file with Debian's python3-icalendar (not Tarvek's code):

- every line ends in CRLF and is at most 75 octets, and the parser reads the
  file without complaint;
- every VEVENT's DTSTART is the instant of the CSV's cell for its date and
  moment, to the second: read as the parser reads it (the zone's TZID through
  its own zone database), read through the file's VTIMEZONE alone (the TZID
  renamed to one no database has), and its local reading with Python's
  zoneinfo for the zone; each CSV cell that holds a moment has its event, and
  no event is left over;
- the UIDs are unique, and the same when the file is written again in other
  air (so that importing it again updates the events).

Then the same for the program's own clock (GMT+ with its summer-time rule,
which no database knows) at a few places, through the VTIMEZONE alone.

Usage: check-calendar.py TARVEK_CLI YEAR
Prints the differences and ends with "N passed, N failed"; exits 1 on any.
"""
import csv
import datetime as dt
import io
import os
import subprocess
import sys
import tempfile
import zoneinfo
from concurrent.futures import ProcessPoolExecutor

import icalendar

EVENTS = ["Dawn:-11.5:morning", "Later:horizon:rim:evening:+18", "High:30:rim"]
MOMENTS = "limit,sunrise,noon,sunset,events"
# The CSV's column of each moment of the calendar (X-TARVEK-MOMENT).
CSV_KEYS = {"twilight_start": "twilight_start", "twilight_end": "twilight_end", "sunrise": "sunrise",
            "noon": "solar_noon", "sunset": "sunset", "Dawn morning": "Dawn morning",
            "Later evening": "Later evening", "High morning": "High morning", "High evening": "High evening"}


def zones_of_1970(path="/usr/share/zoneinfo/zone1970.tab"):
    found = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            _, coords, zone = line.split("\t")[:3]
            found.append((zone.strip(), *parse_iso6709(coords)))
    return found


def parse_iso6709(text):
    split = max(text.rfind("+"), text.rfind("-"))
    def degrees(part, width):
        sign = -1 if part[0] == "-" else 1
        digits = part[1:]
        return sign * (int(digits[:width]) + int(digits[width:width + 2]) / 60 + int(digits[width + 2:width + 4] or 0) / 3600)
    return degrees(text[:split], 2), degrees(text[split:], 3)


def run(cli, args):
    p = subprocess.run([cli, *args], capture_output=True, timeout=300)
    if p.returncode != 0:
        raise RuntimeError(f"{' '.join(args)}: exit {p.returncode}: {p.stderr.decode(errors='replace')}")
    return p.stdout.decode()


def csv_instants(text):
    """{(date, moment key): instant} for every cell of the CSV that holds a moment."""
    rows = list(csv.reader(io.StringIO(text)))
    header = [h.split(" (")[0] for h in rows[0]]
    wanted = {column: key for key, column in CSV_KEYS.items()}
    found = {}
    for row in rows[1:]:
        for name, cell in zip(header, row):
            if name in wanted and cell:
                found[(row[0], wanted[name])] = dt.datetime.fromisoformat(cell)
    return found


def lines_ok(data):
    """The faults of the file's lines: ends other than CRLF, lines over 75 octets."""
    faults = []
    if not data.endswith(b"\r\n"):
        faults.append("the file does not end in CRLF")
    for n, line in enumerate(data.split(b"\r\n")[:-1], 1):
        if b"\n" in line or b"\r" in line:
            faults.append(f"line {n} has a bare line break")
        if len(line) > 75:
            faults.append(f"line {n} is {len(line)} octets")
    return faults


def events_of(data):
    """{(date, moment key): (uid, DTSTART value, TZID or None)} as the parser reads the file."""
    cal = icalendar.Calendar.from_ical(data)
    found = {}
    for ev in cal.walk("VEVENT"):
        uid = str(ev["UID"])
        date = f"{uid[0:4]}-{uid[4:6]}-{uid[6:8]}"
        start = ev["DTSTART"]
        found[(date, str(ev["X-TARVEK-MOMENT"]))] = (uid, start.dt, start.params.get("TZID"))
    return found


def compare(label, ics, expected):
    faults = []
    for key, instant in expected.items():
        if key not in ics:
            faults.append(f"{label}: {key}: no event for the CSV's {instant.isoformat()}")
            continue
        got = ics[key][1]
        if got.tzinfo is None or got.timestamp() != instant.timestamp():
            faults.append(f"{label}: {key}: DTSTART {got} is not the CSV's {instant.isoformat()}")
    for key in ics.keys() - expected.keys():
        faults.append(f"{label}: {key}: an event without a CSV cell")
    return faults


def check(case):
    """The faults of one place's calendar."""
    cli, args, zone_name, folder, tag, again_too = case
    path = os.path.join(folder, f"{tag}.ics")
    common = [*args, "--ics", path, "--moments", MOMENTS, "--csv"]
    for e in EVENTS:
        common += ["--event", e]
    expected = csv_instants(run(cli, common))
    with open(path, "rb") as f:
        data = f.read()
    faults = [f"{tag}: {fault}" for fault in lines_ok(data)]
    as_written = events_of(data)
    if zone_name:
        faults += compare(f"{tag} (TZID {zone_name})", as_written, expected)
        # The local readings through zoneinfo itself.
        zone = zoneinfo.ZoneInfo(zone_name)
        for key, (uid, start, tzid) in as_written.items():
            if tzid is None or key not in expected:
                continue
            local = start.replace(tzinfo=None).replace(tzinfo=zone)
            if local.timestamp() != expected[key].timestamp():
                faults.append(f"{tag}: {key}: {start.replace(tzinfo=None)} on zoneinfo's {zone_name} is not "
                              f"the CSV's {expected[key].isoformat()}")
    # Through the file's own VTIMEZONE alone.
    text = data.decode("utf-8")
    tzid = next(line[5:] for line in text.split("\r\n") if line.startswith("TZID:"))
    # The parser keeps every VTIMEZONE it has read by its TZID for the rest of
    # the process: each file's own clock gets a name of its own.
    own = f"Own clock of {tag}"
    renamed = text.replace(f"TZID={tzid}:", f"TZID={own}:").replace(f"TZID:{tzid}\r\n", f"TZID:{own}\r\n")
    faults += compare(f"{tag} (its VTIMEZONE)", events_of(renamed.encode("utf-8")), expected)
    uids = [v[0] for v in as_written.values()]
    if len(set(uids)) != len(uids):
        faults.append(f"{tag}: {len(uids) - len(set(uids))} UIDs come twice")
    if not again_too:
        return faults, len(expected)
    # Written again in other air: the same UIDs.
    run(cli, [*args, "--ics", path, "--moments", MOMENTS, "--temperature", "25", "--pressure", "95",
              *sum((["--event", e] for e in EVENTS), [])])
    with open(path, "rb") as f:
        again = events_of(f.read())
    if {k: v[0] for k, v in again.items() if k in as_written} != {k: v[0] for k, v in as_written.items() if k in again}:
        faults.append(f"{tag}: the UIDs change with the air")
    return faults, len(expected)


def main():
    cli, year = sys.argv[1], sys.argv[2]
    cases = [([f"--lat={lat}", f"--lon={lon}", "--tz", zone, "--year", year], zone, zone.replace("/", "_"))
             for zone, lat, lon in zones_of_1970()]
    # The program's own clock: GMT+ hours and its summer-time rule.
    for lat, lon, hours, dst in ((52.5, 13.4, 1, 1), (-33.9, 151.2, 10, 1), (64.1, -21.9, 0, 0), (40.7, -74.0, -5, 1)):
        cases.append(([f"--lat={lat}", f"--lon={lon}", "--zone", str(hours), "--dst", str(dst), "--year", year],
                      None, f"program-{lat}-{lon}"))
    passed = failed = moments = 0
    with tempfile.TemporaryDirectory() as folder, ProcessPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
        # Every tenth calendar is also written again in other air.
        work = [(cli, args, zone, folder, tag, n % 10 == 0) for n, (args, zone, tag) in enumerate(cases)]
        for faults, count in pool.map(check, work):
            moments += count
            if faults:
                failed += 1
                for fault in faults[:20]:
                    print(fault)
            else:
                passed += 1
    print(f"{len(cases)} calendars of {year}, {moments} moments")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
