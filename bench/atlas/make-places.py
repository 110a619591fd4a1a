#!/usr/bin/env python3
"""Writes a places file for the atlas's measurements: COUNT places spread over
the inhabited latitudes (66 S to 70 N, polar days and nights among them) and
every longitude, each with a zone of the system's database near its
longitude, at heights from 0 to 3000 m. The same COUNT gives the same file.

    make-places.py COUNT > places.csv
"""
import random
import sys

# Zones across the longitudes, west to east, with their summer time or none.
ZONES = [
    (-180, "Pacific/Pago_Pago"), (-150, "Pacific/Honolulu"), (-135, "America/Anchorage"),
    (-120, "America/Los_Angeles"), (-105, "America/Denver"), (-90, "America/Chicago"),
    (-75, "America/New_York"), (-60, "America/Halifax"), (-45, "America/Sao_Paulo"),
    (-30, "Atlantic/Azores"), (-15, "Atlantic/Reykjavik"), (0, "Europe/London"),
    (15, "Europe/Berlin"), (30, "Europe/Helsinki"), (45, "Europe/Moscow"),
    (60, "Asia/Dubai"), (75, "Asia/Kolkata"), (90, "Asia/Dhaka"), (105, "Asia/Bangkok"),
    (120, "Asia/Shanghai"), (135, "Asia/Tokyo"), (150, "Australia/Sydney"),
    (165, "Pacific/Noumea"), (180, "Pacific/Auckland"),
]


def main():
    count = int(sys.argv[1])
    rng = random.Random(20260101 + count)
    out = sys.stdout
    out.write("name,latitude,longitude,height,zone\r\n")
    for i in range(count):
        lat = rng.uniform(-66.0, 70.0)
        lon = rng.uniform(-180.0, 180.0)
        zone = min(ZONES, key=lambda z: abs(z[0] - lon))[1]
        height = rng.choice([0.0, 0.0, rng.uniform(0.0, 500.0), rng.uniform(0.0, 3000.0)])
        out.write(f"Place {i + 1:06d},{lat:.4f},{lon:.4f},{height:.1f},{zone}\r\n")


if __name__ == "__main__":
    main()
