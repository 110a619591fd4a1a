#!/usr/bin/env python3
"""Writes a set of elevation tiles and an atlas of places over them, for the
atlas's measurement over tiles:

    make-tiles.py FOLDER [PLACES] [ARC_SECONDS]

FOLDER gets the SRTM tiles (.hgt: big-endian 16-bit metres, 3601 posts a
side for one arc second, 1201 for three) of 46 to 48 N, 10 to 12 E: a
country of ridges and peaks between 300 and 3300 m, the same every time. It
also gets places.csv: PLACES places (default 1000) spread over 46.5 to 47.5 N
and 10.5 to 11.5 E, each 40 m above the ground there (a tower's top) (computed from
the same terrain) and naming the tiles within 50 km of it, its own set of one
to four. The tiles are data written here, never fetched.
"""
import array
import math
import os
import random
import sys

SOUTH, NORTH, WEST, EAST = 46, 48, 10, 12


def terrain(lat, lon):
    """Metres above sea level: long ridges across the country, peaks on them."""
    x = (lon - WEST) * 76.0  # km
    y = (lat - SOUTH) * 111.2
    ridges = 900.0 * (1.0 + math.sin(x / 7.3 + 0.8 * math.sin(y / 11.0))) * (0.6 + 0.4 * math.cos(y / 17.0))
    peaks = 700.0 * max(0.0, math.sin(x / 3.1) * math.sin(y / 2.7)) ** 2
    return 300.0 + ridges + peaks


def write_tile(folder, lat, lon, posts):
    name = f"N{lat:02d}E{lon:03d}.hgt"
    path = os.path.join(folder, name)
    step = 1.0 / (posts - 1)
    x = [(lon + c * step - WEST) * 76.0 for c in range(posts)]
    sx = [math.sin(v / 7.3) for v in x]
    cx = [math.cos(v / 7.3) for v in x]
    px = [math.sin(v / 3.1) for v in x]
    with open(path, "wb") as out:
        for r in range(posts):
            y = (lat + 1.0 - r * step - SOUTH) * 111.2
            # sin(a + b) = sin a cos b + cos a sin b, b from the row alone
            b = 0.8 * math.sin(y / 11.0)
            sb, cb = math.sin(b), math.cos(b)
            scale = 900.0 * (0.6 + 0.4 * math.cos(y / 17.0))
            py = math.sin(y / 2.7)
            row = array.array("h", (int(300.0 + scale * (1.0 + s * cb + c * sb) + 700.0 * max(0.0, p * py) ** 2)
                                    for s, c, p in zip(sx, cx, px)))
            if sys.byteorder == "little":
                row.byteswap()
            out.write(row.tobytes())
    return name


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    seconds = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    posts = 3600 // seconds + 1
    os.makedirs(folder, exist_ok=True)
    tiles = {}
    for lat in range(SOUTH, NORTH):
        for lon in range(WEST, EAST):
            name = f"N{lat:02d}E{lon:03d}.hgt"
            if not os.path.exists(os.path.join(folder, name)) or os.path.getsize(os.path.join(folder, name)) != posts * posts * 2:
                write_tile(folder, lat, lon, posts)
            tiles[(lat, lon)] = name
    rng = random.Random(4711 + count)
    with open(os.path.join(folder, "places.csv"), "w", newline="") as out:
        out.write("name,latitude,longitude,height,zone,tiles\r\n")
        for i in range(count):
            lat = rng.uniform(46.5, 47.5)
            lon = rng.uniform(10.5, 11.5)
            # The tiles that hold a point within 50 km (0.45 degree north and
            # south, 0.66 east and west at these latitudes).
            near = sorted({tiles[(a, o)] for a in range(math.floor(lat - 0.45), math.floor(lat + 0.45) + 1)
                           for o in range(math.floor(lon - 0.66), math.floor(lon + 0.66) + 1)
                           if (a, o) in tiles})
            height = terrain(lat, lon) + 40.0
            out.write(f"Peak view {i + 1:04d},{lat:.5f},{lon:.5f},{height:.1f},Europe/Vienna,{';'.join(near)}\r\n")


if __name__ == "__main__":
    main()
