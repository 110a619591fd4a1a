#!/usr/bin/python3
"""The airless sunrise and sunset near the polar circle on 2000-12-21 (0 E,
GMT+ 0): the program (tarvek-cli --json, horizon 0 and raised by 44 arc
seconds, the size of its largest elevation error) against PyEphem's geometric
sun (as in make-sun-events.py: the top of the rim, centre at -0.265 degree).

    tests/truth/measure-polar-circle.py build/release/bin/tarvek-cli
"""

import datetime
import importlib.util
import json
import os
import subprocess
import sys
import tempfile

import ephem

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import sunref  # noqa: E402

_spec = importlib.util.spec_from_file_location("sun_events", os.path.join(HERE, "make-sun-events.py"))
events = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(events)

DATE = datetime.date(2000, 12, 21)
LATITUDES = [(66, 30, 0), (66, 40, 0), (66, 45, 0), (66, 47, 0), (66, 48, 0), (66, 49, 0), (66, 49, 30), (66, 49, 33), (66, 49, 36), (66, 50, 0)]


def reference(lat):
    """Reference rim crossings (seconds of the UTC day, or None) and transit elevation."""
    sun = sunref.PyEphemSun(lat, 0.0)
    noon = float(ephem.Date(datetime.datetime(DATE.year, DATE.month, DATE.day, 12)))
    transit = events.culmination(sun, noon, 0.0)
    prev_anti = events.culmination(sun, transit - 0.5, 3.141592653589793)
    next_anti = events.culmination(sun, transit + 0.5, 3.141592653589793)
    day0 = float(ephem.Date(datetime.datetime(DATE.year, DATE.month, DATE.day)))
    out = []
    for a, b, sense, pick in ((prev_anti, transit, 1, -1), (transit, next_anti, -1, 0)):
        found = [t for t, s in events.crossings(sun, events.half_day_points(sun, a, b), -0.265) if s == sense]
        out.append((found[pick] - day0) * 86400.0 if found else None)
    return out[0], out[1], sun.elevation(transit), (transit - day0) * 86400.0


def program(cli, lat_dms, horizon_seconds):
    text = "%d %d %d\n12 0 0\n0\n%d %d %d\n0 0 0\n0 0 %d\n0.0\n-10\n0.0\n0.00\n101.290\n0\n" % (
        (DATE.year, DATE.month, DATE.day) + lat_dms + (horizon_seconds,)
    )
    with tempfile.NamedTemporaryFile("w", suffix=".ini", delete=False) as f:
        f.write(text)
    try:
        j = json.loads(subprocess.run([cli, "--json", f.name], capture_output=True, text=True, check=True).stdout)
    finally:
        os.unlink(f.name)
    # On a polar day or night the program puts the culmination's moment in the
    # unused member; neither is a sunrise or sunset.
    polar = j["day_kind"] != "ordinary"
    rise = None if polar else j["sunrise"] * 86400.0
    sset = None if polar else j["sunset"] * 86400.0
    return rise, sset, j["day_kind"], j["horizon_contact"]


def clock(s):
    if s is None:
        return "-"
    h, r = divmod(s, 3600.0)
    m, r = divmod(r, 60.0)
    return "%02d:%02d:%04.1f" % (h, m, r)


def main():
    cli = sys.argv[1]
    print("2000-12-21, 0 E, UTC; airless; rim = centre at -0.265 deg. Reference: %s" % sunref.versions())
    print("| latitude | reference sunrise | sunset | transit elevation | program sunrise | sunset | kind, contact | "
          "program minus reference, s | program, horizon +44\": sunrise | kind, contact |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for lat_dms in LATITUDES:
        lat = lat_dms[0] + lat_dms[1] / 60.0 + lat_dms[2] / 3600.0
        r_rise, r_set, r_elev, r_transit = reference(lat)
        p_rise, p_set, kind, contact = program(cli, lat_dms, 0)
        q_rise, _, q_kind, q_contact = program(cli, lat_dms, 44)
        diff = "%+.1f / %+.1f" % (p_rise - r_rise, p_set - r_set) if None not in (p_rise, r_rise, p_set, r_set) else "-"
        print(
            "| %d°%02d′%02d″ | %s | %s | %.5f | %s | %s | %s, %s | %s | %s | %s, %s |"
            % (lat_dms + (clock(r_rise), clock(r_set), r_elev, clock(p_rise), clock(p_set), kind, contact, diff,
                          clock(q_rise), q_kind, q_contact))
        )
    print("reference transit at %s UTC" % clock(r_transit))


if __name__ == "__main__":
    main()
