#!/bin/bash
# Writes fixtures/dem-jacksboro.txt and fixtures/dem-volcano.txt, the two real
# elevation models over which the computed skyline is held against the dense
# sampling of the same surface (TerrainTruthTest.cpp):
#   - the Jacksboro fault, Tennessee: the 3-arc-second DEM among matplotlib's
#     sample data (Debian's python3-matplotlib, read with python3-numpy);
#   - Maunga Whau (Mt Eden), Auckland: R's `volcano` (r-base-core's datasets),
#     87 by 61 heights on a 10 m grid, exported with Rscript.
# The build and the tests never run this script and need none of these
# packages: apt-get install python3-matplotlib python3-numpy r-base-core.
#
# The form written: '#' comment lines (the source and licence), then
#   grid NORTH WEST LATITUDE_STEP LONGITUDE_STEP ROWS COLUMNS
# (degrees: the latitude of row 0's posts, the longitude of column 0's, the
# spacing of the rows southward and of the columns eastward), then the heights
# in metres, one row of posts a line, from north to south, west to east.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/fixtures"
npz=/usr/share/matplotlib/mpl-data/sample_data/jacksboro_fault_dem.npz

/usr/bin/python3 - "$npz" "$out/dem-jacksboro.txt" <<'PY'
import sys
import numpy as np
d = np.load(sys.argv[1])
e = d["elevation"]
rows, columns = e.shape
dx, dy = float(d["dx"]), float(d["dy"])
# The bounds are the pixels' outer edges; row 0 is the northern edge (its
# "ymin" is the larger latitude), as matplotlib's examples draw it.
north = max(float(d["ymin"]), float(d["ymax"])) - 0.5 * dy
west = float(d["xmin"]) + 0.5 * dx
assert abs((float(d["xmax"]) - float(d["xmin"])) / dx - columns) < 1e-6
assert abs(abs(float(d["ymax"]) - float(d["ymin"])) / dy - rows) < 1e-6
with open(sys.argv[2], "w") as f:
    f.write("# The Jacksboro fault, Tennessee: a 3-arc-second DEM of the US Geological Survey (public domain),\n")
    f.write("# as matplotlib ships it among its sample data (Debian's python3-matplotlib 3.6.3,\n")
    f.write("# mpl-data/sample_data/jacksboro_fault_dem.npz; matplotlib's licence, PSF-style).\n")
    f.write("# Written by tests/truth/make-terrain-models.sh.\n")
    f.write(f"grid {north!r} {west!r} {dy!r} {dx!r} {rows} {columns}\n")
    for r in range(rows):
        f.write(" ".join(str(int(v)) for v in e[r]) + "\n")
PY

# volcano[i, j] is drawn by R (filled.contour, image) at x = i, from west to
# east, and y = j, from south to north. Written with row 0 at the north: the
# line of j = 61 first, each from i = 1 westmost. The grid is placed with its
# middle at Maunga Whau, 36.8763 S, 174.7639 E, 10 m between posts.
Rscript --vanilla - "$out/dem-volcano.txt" <<'RS'
args <- commandArgs(trailingOnly = TRUE)
v <- datasets::volcano
rows <- ncol(v)     # south to north in the data: written north first
columns <- nrow(v)  # west to east
latStep <- 10 / 110880.0                       # degrees of latitude in 10 m at 36.9 S
lonStep <- 10 / (111320.0 * cos(36.8763 * pi / 180))
north <- -36.8763 + (rows - 1) / 2 * latStep
west <- 174.7639 - (columns - 1) / 2 * lonStep
con <- file(args[1], "w")
writeLines(c("# Maunga Whau (Mt Eden), Auckland: R's volcano data set (package datasets of r-base-core 4.2.2, GPL-2),",
             "# heights in metres on a 10 m grid, digitized from a topographic map by Ross Ihaka; placed here with",
             "# its middle at 36.8763 S, 174.7639 E. Written by tests/truth/make-terrain-models.sh."), con)
writeLines(sprintf("grid %.17g %.17g %.17g %.17g %d %d", north, west, latStep, lonStep, rows, columns), con)
for (j in rows:1) writeLines(paste(v[, j], collapse = " "), con)
close(con)
RS
echo "wrote $out/dem-jacksboro.txt and $out/dem-volcano.txt"
