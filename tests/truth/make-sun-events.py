#!/usr/bin/python3
"""Writes fixtures/sun-events-<site>-<year>.tsv: the airless sun's day at a
site for every local date of a year, from PyEphem, with a sample checked
against astropy. The fixtures are committed; the build never runs this.

    tests/truth/make-sun-events.py            # every fixture, and the check
    tests/truth/make-sun-events.py --check    # the astropy check only

Needs Debian's python3-ephem and python3-astropy. The definitions are written
into each file's header; tests/truth/README.md describes the format.
"""

import argparse
import datetime
import math
import os
import sys

import ephem

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sunref  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")

# name, latitude, longitude (degrees, north and east positive), years
SITES = [
    ("54.5N-10E", 54.5, 10.0, (2024, 2040)),
    ("60N-25E", 60.0, 25.0, (2024,)),
    ("61N-10E", 61.0, 10.0, (2024,)),
    ("tromso", 69.65, 18.96, (2024, 2040)),
    ("mcmurdo", -77.85, 166.67, (2024,)),
    ("45N-0E", 45.0, 0.0, (2024,)),
    ("0N-0E", 0.0, 0.0, (2024,)),
    ("35S-150E", -35.0, 150.0, (2024,)),
]

# Targets for the elevation of the sun's centre, degrees, and their column names.
TARGETS = [
    ("rim", -0.265),
    ("civil", -6.0),
    ("nautical", -12.0),
    ("astronomical", -18.0),
    ("minus10", -10.0),
]

SECOND = 1.0 / 86400.0
SAMPLE_STEP = 10.0 / 1440.0  # elevation sampled every 10 minutes (at most) over a half-day
ROOT_TOLERANCE = 1e-4 * SECOND
DJD_TO_JD = 2415020.0  # PyEphem's day 0 is 1899-12-31 12:00


def utc_text(t):
    """An instant as ISO 8601 UTC with a tenth of a second, no zone letter."""
    tenth = round((float(t) + DJD_TO_JD - 2440587.5) * 864000.0)  # tenths of a second since 1970
    whole, frac = divmod(tenth, 10)
    dt = datetime.datetime(1970, 1, 1) + datetime.timedelta(seconds=whole)
    return dt.strftime("%Y-%m-%dT%H:%M:%S") + ".%d" % frac


def elevation_text(e):
    return "%.5f" % e


def culmination(sun, guess, target_ha):
    """The moment near guess at which the hour angle equals target_ha."""
    t = guess
    for _ in range(50):
        step = sunref.wrap_pi(sun.hour_angle(t) - target_ha) / sunref.TWO_PI
        t -= step
        if abs(step) < 1e-6 * SECOND:
            return t
    raise RuntimeError("no culmination near %s" % ephem.Date(guess))


def brent_root(f, a, b, fa, fb, tol=ROOT_TOLERANCE):
    """A root of f in [a, b] where fa and fb differ in sign (Brent's method)."""
    if fa == 0.0:
        return a
    if fb == 0.0:
        return b
    c, fc = a, fa
    d = e = b - a
    for _ in range(200):
        if (fb > 0) == (fc > 0):
            c, fc = a, fa
            d = e = b - a
        if abs(fc) < abs(fb):
            a, b, c = b, c, b
            fa, fb, fc = fb, fc, fb
        tol1 = 2e-16 * abs(b) + 0.5 * tol
        xm = 0.5 * (c - b)
        if abs(xm) <= tol1 or fb == 0.0:
            return b
        if abs(e) >= tol1 and abs(fa) > abs(fb):
            s = fb / fa
            if a == c:
                p, q = 2.0 * xm * s, 1.0 - s
            else:
                q, r = fa / fc, fb / fc
                p = s * (2.0 * xm * q * (q - r) - (b - a) * (r - 1.0))
                q = (q - 1.0) * (r - 1.0) * (s - 1.0)
            if p > 0:
                q = -q
            p = abs(p)
            if 2.0 * p < min(3.0 * xm * q - abs(tol1 * q), abs(e * q)):
                e, d = d, p / q
            else:
                d = e = xm
        else:
            d = e = xm
        a, fa = b, fb
        b += d if abs(d) > tol1 else math.copysign(tol1, xm)
        fb = f(b)
    return b


def slope(sun, t):
    """Elevation change per day at t (central difference over one second)."""
    return (sun.elevation(t + SECOND) - sun.elevation(t - SECOND)) / (2.0 * SECOND)


def half_day_points(sun, a, b):
    """Moments and elevations over [a, b]: a regular sampling at most
    SAMPLE_STEP apart with every local extremum of the elevation inserted, so
    the elevation is monotonic between neighbouring points."""
    n = max(2, int(math.ceil((b - a) / SAMPLE_STEP)))
    ts = [a + (b - a) * i / n for i in range(n + 1)]
    es = [sun.elevation(t) for t in ts]
    ds = [slope(sun, t) for t in ts]
    points = []
    for i in range(n + 1):
        points.append((ts[i], es[i]))
        if i < n and (ds[i] > 0) != (ds[i + 1] > 0):
            x = brent_root(lambda t: slope(sun, t), ts[i], ts[i + 1], ds[i], ds[i + 1], tol=0.01 * SECOND)
            points.append((x, sun.elevation(x)))
    return points


def crossings(sun, points, target):
    """Every crossing of the target over the points: (moment, +1 rising or -1 setting)."""
    out = []
    for (t0, e0), (t1, e1) in zip(points, points[1:]):
        f0, f1 = e0 - target, e1 - target
        if (f0 >= 0.0) != (f1 >= 0.0):
            x = brent_root(lambda t: sun.elevation(t) - target, t0, t1, f0, f1)
            out.append((x, 1 if f1 >= 0.0 else -1))
    return out


def zone_hours(lon):
    return int(round(lon / 15.0))


def day_rows(lat, lon, year):
    """One dict a local date of the year (zone round(lon/15) hours)."""
    sun = sunref.PyEphemSun(lat, lon)
    z = zone_hours(lon)
    date = datetime.date(year, 1, 1)
    rows, notes = [], []
    while date.year == year:
        noon = ephem.Date(datetime.datetime(date.year, date.month, date.day, 12) - datetime.timedelta(hours=z))
        transit = culmination(sun, float(noon), 0.0)
        prev_anti = culmination(sun, transit - 0.5, math.pi)
        next_anti = culmination(sun, transit + 0.5, math.pi)
        assert prev_anti < transit < next_anti and abs(transit - float(noon)) < 0.1
        row = {
            "date": date.isoformat(),
            "transit": transit,
            "transit_elev": sun.elevation(transit),
            "prev_anti": prev_anti,
            "prev_anti_elev": sun.elevation(prev_anti),
            "next_anti": next_anti,
            "next_anti_elev": sun.elevation(next_anti),
        }
        morning = half_day_points(sun, prev_anti, transit)
        evening = half_day_points(sun, transit, next_anti)
        for name, target in TARGETS:
            for half, points, sense, pick in (("morning", morning, 1, -1), ("evening", evening, -1, 0)):
                lo = min(e for _, e in points)
                hi = max(e for _, e in points)
                found = [t for t, s in crossings(sun, points, target) if s == sense]
                all_found = crossings(sun, points, target)
                if lo <= target <= hi:
                    assert found, (date, name, half)
                    row[half + "_" + name] = found[pick]
                    if len(all_found) > 1:
                        notes.append(
                            "%s %s %s: %d crossings in the half-day (range %.6f..%.6f); the %s one is given"
                            % (date, half, name, len(all_found), lo, hi, "last rising" if sense > 0 else "first setting")
                        )
                else:
                    assert not all_found
                    row[half + "_" + name] = None
        rows.append(row)
        date += datetime.timedelta(days=1)
    return rows, notes


COLUMNS = ["date", "transit_utc", "transit_elev", "prev_anti_utc", "prev_anti_elev", "next_anti_utc", "next_anti_elev"]
for _name, _target in TARGETS:
    COLUMNS += ["morning_%s_utc" % _name, "evening_%s_utc" % _name]


def row_cells(row):
    cells = [
        row["date"],
        utc_text(row["transit"]),
        elevation_text(row["transit_elev"]),
        utc_text(row["prev_anti"]),
        elevation_text(row["prev_anti_elev"]),
        utc_text(row["next_anti"]),
        elevation_text(row["next_anti_elev"]),
    ]
    for name, _ in TARGETS:
        for half in ("morning", "evening"):
            t = row[half + "_" + name]
            cells.append("" if t is None else utc_text(t))
    return cells


def header(site, lat, lon, year, notes):
    z = zone_hours(lon)
    lines = [
        "Airless sun at %s: latitude %+.4f, longitude %+.4f degrees (north and east positive), %d." % (site, lat, lon, year),
        "Reference: %s; generated by tests/truth/make-sun-events.py." % sunref.versions(),
        "The sun: apparent geocentric place of its centre (light time, aberration, precession and nutation",
        "of date), no refraction (pressure 0), no parallax (seen from the earth's centre), observer at sea",
        "level; elevation from the local apparent sidereal time; UT1 taken as UTC.",
        "Rows: one per local date in the fixed zone UTC%+d h (round(longitude / 15)). The day of a date is" % z,
        "its upper transit (hour angle 0) nearest to 12:00 local of that date, the lower culmination",
        "(anti-transit, hour angle 12 h) before it and the one after it. Morning: from the previous",
        "anti-transit to the transit; evening: from the transit to the next anti-transit.",
        "Times: UTC, ISO 8601, to 0.1 s. Elevations: of the centre, degrees, to 1e-5.",
        "morning_X: the moment the centre's elevation rises through target X in the morning (the last",
        "rising crossing); evening_X: the moment it sets through X in the evening (the first setting",
        "crossing); empty exactly when X lies outside the elevation range of that half-day. Targets:",
        "rim -0.265 (top of the rim at the horizontal plane), civil -6, nautical -12, astronomical -18,",
        "minus10 -10 degrees.",
        "Format: tab-separated; lines starting with # are comments; the first other line names the columns.",
    ]
    if notes:
        lines.append("Half-days with more than one crossing of a target (grazing the target near an end):")
        lines += ["  " + n for n in notes]
    else:
        lines.append("No half-day crosses a target more than once.")
    return "".join("# " + line + "\n" for line in lines)


def write_fixture(site, lat, lon, year):
    rows, notes = day_rows(lat, lon, year)
    path = os.path.join(FIXTURES, "sun-events-%s-%d.tsv" % (site, year))
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write(header(site, lat, lon, year, notes))
        out.write("\t".join(COLUMNS) + "\n")
        for row in rows:
            out.write("\t".join(row_cells(row)) + "\n")
    print("%s: %d rows, %d notes, %d bytes" % (os.path.relpath(path, HERE), len(rows), len(notes), os.path.getsize(path)))
    return rows


# --- The check against astropy ---------------------------------------------------------


def astropy_refine(lat, lon, kind, ts, targets, iterations=6):
    """astropy's own moments near the PyEphem moments ts (UTC Julian dates):
    kind "ha" solves hour angle = target (radians), "elev" solves elevation =
    target (degrees), by Newton's method from ts. Returns the moments and
    whether each converged."""
    import numpy as np

    t = np.array(ts, dtype=float)
    targets = np.array(targets, dtype=float)
    dt = 1.0 * SECOND
    ok = np.ones(len(t), dtype=bool)
    for _ in range(iterations):
        if kind == "ha":
            f = sunref.wrap_pi_array(sunref.astropy_hour_angle_dec(t, lon)[0] - targets)
            step = f / sunref.TWO_PI
        else:
            e0 = sunref.astropy_alt_az(t, lat, lon)[0]
            e1 = sunref.astropy_alt_az(t + dt, lat, lon)[0]
            rate = (e1 - e0) / dt
            with np.errstate(divide="ignore", invalid="ignore"):
                step = (e0 - targets) / rate
            step = np.where(np.isfinite(step), step, 0.0)
            step = np.clip(step, -0.02, 0.02)
        t = t - step
    ok &= np.abs(step) < 0.01 * SECOND
    return t, ok


def check_against_astropy(rows_by_site, every=10):
    """PyEphem against astropy, every `every`th day: transit, anti-transits and
    every crossing, solved by each on its own. Prints a summary."""
    import numpy as np

    sunref.configure_astropy_offline()
    lines = []
    for site, (lat, lon, rows) in rows_by_site.items():
        sample = rows[::every]
        groups = {"transit": [], "anti-transit": [], "crossing": []}
        # transit and anti-transits
        for key, ha, label in (("transit", 0.0, "transit"), ("prev_anti", math.pi, "anti-transit"), ("next_anti", math.pi, "anti-transit")):
            ts = [r[key] + DJD_TO_JD for r in sample]
            t2, ok = astropy_refine(lat, lon, "ha", ts, [ha] * len(ts))
            groups[label] += list(((t2 - np.array(ts)) / SECOND)[ok])
        # elevations at the culminations
        ts = [r[k] + DJD_TO_JD for r in sample for k in ("transit", "prev_anti")]
        es = [r[k + "_elev"] for r in sample for k in ("transit", "prev_anti")]
        de = (sunref.astropy_alt_az(np.array(ts), lat, lon)[0] - np.array(es)) * 3600.0
        lines.append("%-10s %-16s n=%4d  max |diff| %.3f arcsec" % (site, "culm. elevation", len(de), np.max(np.abs(de))))
        # PyEphem's own rising and setting of the centre (topocentric: with parallax)
        topo = sunref.PyEphemSun(lat, lon)
        topo.obs.horizon = math.radians(-0.265)
        dp = []
        for r in sample:
            for half, fn in (("morning", topo.obs.next_rising), ("evening", topo.obs.next_setting)):
                t = r[half + "_rim"]
                if t is None:
                    continue
                try:
                    u = fn(topo.sun, start=ephem.Date(t - 0.05), use_center=True)
                except (ephem.AlwaysUpError, ephem.NeverUpError):
                    continue
                if abs(float(u) - t) < 0.04:
                    dp.append((float(u) - t) / SECOND)
        if dp:
            dp = np.array(dp)
            lines.append(
                "%-10s %-16s n=%4d  max |diff| %.3f s  mean diff %+.3f s"
                % (site, "topocentric rim", len(dp), np.max(np.abs(dp)), np.mean(dp))
            )
        ts, tg, rates = [], [], []
        for r in sample:
            for name, target in TARGETS:
                for half in ("morning", "evening"):
                    t = r[half + "_" + name]
                    if t is not None:
                        ts.append(t + DJD_TO_JD)
                        tg.append(target)
        if ts:
            t2, ok = astropy_refine(lat, lon, "elev", ts, tg)
            e0 = sunref.astropy_alt_az(np.array(ts), lat, lon)[0]
            e1 = sunref.astropy_alt_az(np.array(ts) + 60 * SECOND, lat, lon)[0]
            rates = np.abs(e1 - e0)  # degrees a minute
            diff = (t2 - np.array(ts)) / SECOND
            fast = ok & (rates >= 0.05)
            slow = ok & (rates < 0.05)
            groups["crossing"] += list(diff[fast])
            groups["crossing (slow)"] = list(diff[slow])
            groups["unconverged"] = list(diff[~ok])
        for label, d in groups.items():
            d = np.array(d)
            if label == "unconverged":
                if len(d):
                    lines.append("%-10s %-16s %4d crossings where Newton's method did not settle" % (site, label, len(d)))
                continue
            if len(d) == 0:
                continue
            lines.append(
                "%-10s %-16s n=%4d  max |diff| %.3f s  mean diff %+.3f s" % (site, label, len(d), np.max(np.abs(d)), np.mean(d))
            )
    print("PyEphem against astropy, every %dth day (astropy minus PyEphem):" % every)
    for line in lines:
        print("  " + line)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="only the astropy check (no fixtures written)")
    parser.add_argument("--check-sites", default="45N-0E,tromso,mcmurdo", help="sites of the astropy check")
    args = parser.parse_args()
    os.makedirs(FIXTURES, exist_ok=True)
    check_sites = args.check_sites.split(",")
    rows_by_site = {}
    for site, lat, lon, years in SITES:
        for year in years:
            if args.check:
                if site in check_sites and year == 2024:
                    rows_by_site[site] = (lat, lon, day_rows(lat, lon, year)[0])
                continue
            rows = write_fixture(site, lat, lon, year)
            if site in check_sites and year == 2024:
                rows_by_site[site] = (lat, lon, rows)
    check_against_astropy(rows_by_site)


if __name__ == "__main__":
    main()
