#!/usr/bin/python3
"""Writes the sounding samples of the measured air's tests: one sounding
(Lindenberg, 2024-01-21 12 UTC, a winter noon with an inversion above the
ground) in each form Tarvek reads, as its own source would write it:

    lindenberg.txt     University of Wyoming text listing (TEXT:LIST)
    lindenberg-igra.txt IGRA 2 data file: the 00 UTC sounding of the same
                       day before it (the file holds the station's
                       soundings in time order), some significant levels
                       without their height, wind-only levels
    lindenberg.bufr    WMO TEMP in BUFR, template TM309052, and the same
                       message again for the next day (two messages)
    lindenberg.csv     the plain CSV

The pressures follow the hydrostatic equation with the virtual temperature
from the ground's 1016.0 hPa, each form rounding them as it does. The
samples are committed; run this (it needs codes_bufr_filter of Debian's
libeccodes-tools) only to write them again.
"""

import math
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
C = 34.16  # g M / R, K per km

# height m, temperature C, dew point C (None: not measured)
LEVELS = [
    (112, -3.3, -6.1), (183, -3.0, -6.8), (223, -2.9, -7.0), (300, -2.5, -8.0), (400, -2.2, -9.5),
    (600, -3.4, -10.0), (842, -4.5, -11.0), (1200, -6.8, -13.0), (1500, -8.9, -15.0), (2000, -12.1, -19.0),
    (3000, -18.5, -27.0), (4000, -25.2, -33.0), (5500, -35.1, -45.0), (7000, -46.0, -56.0), (9000, -58.5, -68.0),
    (10500, -61.0, None), (12000, -59.0, None), (15000, -60.5, None), (20000, -62.0, None), (25000, -58.0, None),
    (28000, -54.0, None)]
SURFACE_HPA = 1016.0


def vapour(td, p):
    return 10.0 ** ((0.7859 + 0.03477 * td) / (1.0 + 0.00412 * td)) * (1.0 + p * (4.5e-6 + 6e-10 * td * td))


def shifted(shift):
    return [(h, t + shift, None if td is None else td + shift) for (h, t, td) in LEVELS]


def pressures(levels):
    """The hydrostatic pressure of every level, hPa."""
    out = [SURFACE_HPA]
    for (h0, t0, d0), (h1, t1, d1) in zip(levels[:-1], levels[1:]):
        p0 = out[-1]
        tv0 = (t0 + 273.15) / (1.0 - 0.378 * (vapour(d0, p0) / p0 if d0 is not None else 0.0))
        p1 = p0
        for _ in range(3):
            tv1 = (t1 + 273.15) / (1.0 - 0.378 * (vapour(d1, p1) / p1 if d1 is not None else 0.0))
            g = (tv1 - tv0) / ((h1 - h0) * 0.001)
            dh = (h1 - h0) * 0.001
            p1 = p0 * (math.exp(-C * dh / tv0) if g == 0 else math.exp(-C / g * math.log1p(g * dh / tv0)))
        out.append(p1)
    return out


def humidity(t, td, p):
    if td is None:
        return None
    return 100.0 * vapour(td, p) / vapour(t, p)


def mixing(td, p):
    e = vapour(td, p)
    return 622.0 * e / (p - e)


def wind(i):
    return (240 + 5 * i) % 360, 6 + 4 * i


def write_wyoming(p):
    rows = []
    for i, ((h, t, td), pi) in enumerate(zip(LEVELS, p)):
        theta = (t + 273.15) * (1000.0 / pi) ** 0.2857
        d, s = wind(i)
        if td is None:
            rows.append("%7.1f%7d%7.1f%7s%7s%7s%7d%7d%7.1f%7.1f%7.1f" % (pi, h, t, "", "", "", d, s, theta, theta, theta))
        else:
            w = mixing(td, pi)
            the = theta * math.exp(2.5e3 * w / 1000.0 / (t + 273.15) * 1.0)
            thv = theta * (1.0 + 0.61 * w / 1000.0)
            rows.append("%7.1f%7d%7.1f%7.1f%7d%7.2f%7d%7d%7.1f%7.1f%7.1f" %
                        (pi, h, t, td, round(humidity(t, td, pi)), w, d, s, theta, the, thv))
    dashes = "-" * 77
    with open(os.path.join(HERE, "lindenberg.txt"), "w", newline="\n") as out:
        out.write("10393 Lindenberg Observations at 12Z 21 Jan 2024\n\n")
        out.write(dashes + "\n")
        out.write("   PRES   HGHT   TEMP   DWPT   RELH   MIXR   DRCT   SKNT   THTA   THTE   THTV\n")
        out.write("    hPa     m      C      C      %    g/kg    deg   knot     K      K      K \n")
        out.write(dashes + "\n")
        for r in rows:
            out.write(r + "\n")
        out.write("\nStation information and sounding indices\n")
        out.write("                         Station identifier: 10393\n")
        out.write("                             Station number: 10393\n")
        out.write("                           Observation time: 240121/1200\n")
        out.write("                           Station latitude: 52.21\n")
        out.write("                          Station longitude: 14.12\n")
        out.write("                          Station elevation: 112.0\n")
        out.write("                            Showalter index: 12.43\n")
        out.write("       1000 hPa to 500 hPa thickness: 5262.00\n")


def igra_level(t1, t2, etime, p, h, t, rh, dpd, wd, ws):
    def f(v, width):
        return ("%" + str(width) + "d") % v
    return "%d%d %s %s%s%s%s%s%s%s %s %s %s" % (
        t1, t2, f(etime, 5), f(p, 6), "B" if p >= 0 else " ", f(h, 5), "A" if h >= 0 else " ", f(t, 5),
        "A" if t != -9999 else " ", f(rh, 5), f(dpd, 5), f(wd, 5), f(ws, 5))


def write_igra():
    def sounding(hour, release, shift):
        lines = []
        n = 0
        levels = shifted(shift)
        for i, ((h, t, td), pi) in enumerate(zip(levels, pressures(levels))):
            etime = -9999 if i == 0 else (h - 112) // 5
            etime = -9999 if etime < 0 else (etime // 60) * 100 + etime % 60
            rh = -9999 if td is None else round(10 * humidity(t, td, pi))
            dpd = -9999 if td is None else round(10 * (t - td))
            d, s = wind(i)
            # The significant levels between the standard ones give no height.
            standard = round(pi) in (1000, 925, 850, 700, 500, 400, 300, 250, 200, 150, 100, 70, 50, 30, 20, 10)
            height = h if i == 0 or i % 3 == 0 else -9999
            lines.append(igra_level(1 if standard else 2, 1 if i == 0 else 0, etime, round(pi * 100), height,
                                    round(10 * t), rh, dpd, d, round(s * 5.144)))
            n += 1
            if i in (2, 8):
                # A wind-only level between them.
                lines.append(igra_level(3, 0, -9999, -9999, h + 50, -9999, -9999, -9999, d + 5, round(s * 5.6)))
                n += 1
        head = "#GMM00010393 2024 01 21 %02d %04d %4d ncdc-gts ncdc-gts %7d %8d" % (hour, release, n, 522100, 141200)
        return [head] + lines
    with open(os.path.join(HERE, "lindenberg-igra.txt"), "w", newline="\n") as out:
        for line in sounding(0, 2315, -2.5) + sounding(12, 1146, 0.0):
            out.write(line + "\n")


def write_csv(p):
    with open(os.path.join(HERE, "lindenberg.csv"), "w", newline="\n") as out:
        out.write("# Lindenberg (10393), 2024-01-21 12 UTC\n")
        out.write("height_m,pressure_hpa,temperature_c,dew_point_c\n")
        for (h, t, td), pi in zip(LEVELS, p):
            out.write("%d,%.1f,%.1f,%s\n" % (h, pi, t, "" if td is None else "%.1f" % td))


def write_bufr(p):
    def rules(day):
        n = len(LEVELS)
        lines = [
            "set compressedData = 0;", "set numberOfSubsets = 1;", "set inputDelayedDescriptorReplicationFactor = {0};",
            "set inputExtendedDelayedDescriptorReplicationFactor = {%d, 0};" % n, "set unexpandedDescriptors = {309052};",
            "set typicalYear = 2024;", "set typicalMonth = 1;", "set typicalDay = %d;" % day, "set typicalHour = 12;",
            "set blockNumber = 10;", "set stationNumber = 393;", "set radiosondeType = 141;",
            "set year = 2024;", "set month = 1;", "set day = %d;" % day, "set hour = 11;", "set minute = 46;",
            "set second = 12;", "set latitude = 52.21;", "set longitude = 14.12;",
            "set heightOfStationGroundAboveMeanSeaLevel = 112;", "set heightOfBarometerAboveMeanSeaLevel = 113;",
        ]
        times, pres, heights, temps, dews = [], [], [], [], []
        for (h, t, td), pi in zip(LEVELS, p):
            times.append(str((h - 112) // 5))
            pres.append(str(round(pi * 10) * 10))
            heights.append(str(h))
            temps.append("%.2f" % (t + 273.15))
            dews.append("-1e+100" if td is None else "%.2f" % (td + 273.15))
        lines += ["set timePeriod = {%s};" % ", ".join(times), "set pressure = {%s};" % ", ".join(pres),
                  "set nonCoordinateGeopotentialHeight = {%s};" % ", ".join(heights),
                  "set airTemperature = {%s};" % ", ".join(temps),
                  "set dewpointTemperature = {%s};" % ", ".join(dews), "set pack = 1;", "write;"]
        return "\n".join(lines) + "\n"
    out = os.path.join(HERE, "lindenberg.bufr")
    with open(out, "wb") as result:
        for day in (21, 22):
            with tempfile.TemporaryDirectory() as tmp:
                filter_path = os.path.join(tmp, "rules")
                with open(filter_path, "w") as f:
                    f.write(rules(day))
                message = os.path.join(tmp, "message.bufr")
                subprocess.run(["codes_bufr_filter", "-o", message, filter_path,
                                "/usr/share/eccodes/samples/BUFR4.tmpl"], check=True)
                with open(message, "rb") as m:
                    result.write(m.read())


def main():
    p = pressures(LEVELS)
    write_wyoming(p)
    write_igra()
    write_csv(p)
    write_bufr(p)


if __name__ == "__main__":
    main()
