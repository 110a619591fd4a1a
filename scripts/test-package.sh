#!/usr/bin/env bash
# Tests the Debian package as a user meets it, as root:
#   scripts/test-package.sh build/package/tarvek_<version>_<arch>.deb
#
# 1. lintian reports no error; the desktop entry and the AppStream metainfo
#    pass desktop-file-validate and appstreamcli validate.
# 2. In a fresh Debian 12 root made by debootstrap (from the mirror apt uses
#    here; the bootstrap tarball is kept under build/debootstrap),
#    "apt-get install ./tarvek_*.deb" pulls the dependencies; a user runs
#    tarvek-cli on the sample settings file from the home folder and gets the
#    golden report, runs it with --dem on a small GeoTIFF made in the test
#    (GDAL's own tools, gdal-bin, write it), where it loads the tile reader
#    module installed beside it although it links no GDAL itself, and runs
#    tarvek under Xvfb for a screenshot (kept as
#    build/package-test/installed-tarvek.png). Packages come from and go to
#    this machine's apt cache.
# 3. The menu entry's icon is in the hicolor theme, the help files and manual
#    pages are where they belong, and purging the package leaves nothing
#    behind but the user's Tarvek.ini.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deb=$(realpath "${1:?usage: scripts/test-package.sh tarvek_VERSION_ARCH.deb}")
[[ $(id -u) -eq 0 ]] || { echo "test-package.sh needs root (debootstrap, chroot)" >&2; exit 1; }
suite=bookworm
cache=$root/build/debootstrap
report=$root/build/package-test
mkdir -p "$cache" "$report"
work=$(mktemp -d)
chroot=$work/root
mounts=()
cleanup() {
  local m
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null || true; done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

echo "-- lintian, desktop-file-validate, appstreamcli validate"
lintian --fail-on error --tag-display-limit 0 "$deb"
mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
desktop-file-validate "$work"/unpacked/usr/share/applications/*.desktop
appstreamcli validate --no-net "$work"/unpacked/usr/share/metainfo/*.metainfo.xml

# The Debian mirror of this machine's apt sources.
mirror=$(apt-get indextargets --format '$(REPO_URI) $(CODENAME)' 2>/dev/null |
           awk -v suite="$suite" '$2 == suite { print $1; exit }' || true)
mirror=${mirror:-http://deb.debian.org/debian/}

echo "-- a fresh Debian 12 root from $mirror"
# Packages come from this machine's apt cache where it has them, and what is
# downloaded stays there for the next time.
archives=/var/cache/apt/archives
tarball=$cache/$suite-minbase.tgz
if [[ ! -s "$tarball" ]]; then
  debootstrap --variant=minbase --cache-dir="$archives" --make-tarball="$tarball.part" "$suite" \
    "$work/tarball" "$mirror" >/dev/null
  mv "$tarball.part" "$tarball"
fi
debootstrap --variant=minbase --unpack-tarball="$tarball" "$suite" "$chroot" "$mirror" >/dev/null
# The same sources as this machine (with its updates and security fixes).
if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
  rm -f "$chroot/etc/apt/sources.list"
  cp /etc/apt/sources.list.d/debian.sources "$chroot/etc/apt/sources.list.d/"
fi
mount -t proc proc "$chroot/proc" && mounts+=("$chroot/proc")
mount --bind "$archives" "$chroot/var/cache/apt/archives" && mounts+=("$chroot/var/cache/apt/archives")
# The package lists this machine already has: apt-get update then fetches
# only what changed.
cp -a /var/lib/apt/lists/. "$chroot/var/lib/apt/lists/" 2>/dev/null || true
rm -f "$chroot/var/lib/apt/lists/lock"
# No service starts inside the test root.
printf '#!/bin/sh\nexit 101\n' > "$chroot/usr/sbin/policy-rc.d"
chmod 755 "$chroot/usr/sbin/policy-rc.d"
in_root() { chroot "$chroot" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
as_user() { chroot "$chroot" env -i PATH=/usr/bin:/bin HOME=/home/tester LANG=C.UTF-8 \
              setpriv --reuid=tester --regid=tester --init-groups sh -c "cd && $1"; }
in_root apt-get update -q >/dev/null
# What the test itself needs: a virtual X display, and GDAL's tools to write
# a GeoTIFF.
in_root apt-get install -y -q xvfb xauth gdal-bin >/dev/null
in_root useradd --create-home tester
cp "$deb" "$chroot/tmp/"
name=$(basename "$deb")

# Everything on the system, less what changes by itself.
snapshot() {
  (cd "$chroot" && find . -xdev \( -path ./proc -o -path ./tmp -o -path ./var/cache -o -path ./var/lib/apt \
    -o -path ./var/lib/dpkg -o -path ./var/log -o -path ./run \) -prune -o -print) | LC_ALL=C sort
}

echo "-- apt-get install ./$name"
in_root sh -c "cd /tmp && apt-get install -y -q ./$name" > "$report/apt-install.log"
# The state with every dependency but without Tarvek, to compare with after removal.
in_root dpkg --purge tarvek >/dev/null
snapshot > "$work/before"
in_root sh -c "cd /tmp && apt-get install -y -q ./$name" >> "$report/apt-install.log"
in_root dpkg -L tarvek > "$report/files.txt"

echo "-- where everything goes"
module=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/tarvek/tarvek-gdal-tiles.so
for path in /usr/bin/tarvek /usr/bin/tarvek-cli "$module" /usr/share/tarvek/TarvekHelp.chm /usr/share/tarvek/LatLonGMT.chm \
  /usr/share/applications/org.tarvek.Tarvek.desktop /usr/share/metainfo/org.tarvek.Tarvek.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/tarvek.svg /usr/share/man/man1/tarvek.1.gz \
  /usr/share/man/man1/tarvek-cli.1.gz /usr/share/bash-completion/completions/tarvek-cli \
  /usr/share/doc/tarvek/NOTICE /usr/share/doc/tarvek/copyright; do
  grep -qx "$path" "$report/files.txt" || fail "$path is not in the package"
done
icon=$(sed -n 's/^Icon=//p' "$chroot/usr/share/applications/org.tarvek.Tarvek.desktop")
for size in 16 32 48 64 128 256; do
  png=$chroot/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
  [[ $(file -b "$png") == "PNG image data, $size x $size, 8-bit/color RGBA, non-interlaced" ]] ||
    fail "icon $icon at $size px: $(file -b "$png")"
done
# The scalable icon is the same sun as the drawn ones.
rsvg-convert -w 256 -h 256 "$chroot/usr/share/icons/hicolor/scalable/apps/$icon.svg" -o "$work/svg.png"
rmse=$( (compare -metric RMSE "$chroot/usr/share/icons/hicolor/256x256/apps/$icon.png" "$work/svg.png" null: 2>&1 || true) |
         sed -n 's/.*(\(.*\)).*/\1/p')
awk -v e="$rmse" 'BEGIN { exit !(e != "" && e < 0.02) }' || fail "the SVG icon differs from the PNG one (RMSE $rmse)"

echo "-- tarvek-cli on the sample settings file, from the home folder"
cp "$root/samples/Tarvek.ini" "$chroot/home/tester/Tarvek.ini"
chown --reference="$chroot/home/tester" "$chroot/home/tester/Tarvek.ini"
as_user "tarvek-cli" > "$report/tarvek-cli.txt"
cmp "$report/tarvek-cli.txt" "$root/tests/golden/ordinary-day.txt" || fail "tarvek-cli's report is not the golden one"
as_user "tarvek-cli --json" | grep -q '"report"' || fail "tarvek-cli --json"
as_user "zcat /usr/share/man/man1/tarvek-cli.1.gz" | grep -q '^\.TH "tarvek-cli" "1"' ||
  fail "the manual page of tarvek-cli is no roff"

echo "-- tarvek-cli --dem on a GeoTIFF, through the tile reader module"
# tarvek-cli starts without GDAL; the module links it.
if in_root ldd /usr/bin/tarvek-cli | grep libgdal; then fail "tarvek-cli links GDAL"; fi
in_root ldd "$module" | grep -q libgdal || fail "the tile reader module does not link GDAL"
# Around the sample's place (45 N, 0 E) a plain at sea level and, 3.5 km
# east, a hill 600 m high, on a grid of 30 arc seconds, as an ASCII grid
# that GDAL's tools turn into a GeoTIFF.
awk 'BEGIN {
  print "ncols 121"; print "nrows 121"; print "xllcorner -0.5"; print "yllcorner 44.5"
  print "cellsize 0.008333333333333333"
  for (r = 0; r < 121; r++) {
    line = ""
    for (c = 0; c < 121; c++) {
      lat = 45.5 - (r + 0.5) / 120; lon = -0.5 + (c + 0.5) / 120
      d = sqrt(((lon - 0.045) * 78.8) ^ 2 + ((lat - 45.0) * 111.1) ^ 2)
      h = d < 2 ? 600 * (1 - d / 2) : 0
      line = line (c ? " " : "") int(h)
    }
    print line
  }
}' > "$chroot/tmp/hill.asc"
as_user "gdal_translate -q -of GTiff -a_srs EPSG:4326 /tmp/hill.asc /tmp/hill.tif"
as_user "tarvek-cli Tarvek.ini --day --dem /tmp/hill.tif --skyline-out /tmp/hill-skyline.txt" \
  > "$report/tarvek-cli-dem.txt" 2>&1 || fail "tarvek-cli --dem: $(cat "$report/tarvek-cli-dem.txt")"
grep -q "Visible sunrise over the skyline" "$report/tarvek-cli-dem.txt" || fail "tarvek-cli --dem shows no visible sunrise"
awk -F, '$1 == 90 { found = 1; exit !($2 > 2) } END { if (!found) exit 1 }' "$chroot/tmp/hill-skyline.txt" ||
  fail "the hill east of the place is not on the computed skyline: $(grep '^90,' "$chroot/tmp/hill-skyline.txt")"

echo "-- tarvek"
if as_user "tarvek --version" > "$report/tarvek-version.txt" 2>&1; then
  grep -q "1\.2" "$report/tarvek-version.txt" || fail "tarvek --version: $(cat "$report/tarvek-version.txt")"
else
  # Without --version the program answers with its usage; it must still start.
  echo "   tarvek --version is not known yet: $(cat "$report/tarvek-version.txt")"
fi
as_user "xvfb-run -a -s '-screen 0 1024x768x24' tarvek --screenshot /tmp/shot.png" 2> "$report/tarvek.log"
cp "$chroot/tmp/shot.png" "$report/installed-tarvek.png"
[[ $(file -b "$report/installed-tarvek.png") == PNG* ]] || fail "tarvek made no screenshot"
# The calculation passed its checks, so the settings were written back.
cmp -s "$chroot/home/tester/Tarvek.ini" "$root/samples/Tarvek.ini" && fail "tarvek did not calculate"

echo "-- removal"
in_root apt-get purge -y -q tarvek >/dev/null
snapshot > "$work/after"
left=$(LC_ALL=C comm -13 "$work/before" "$work/after")
gone=$(LC_ALL=C comm -23 "$work/before" "$work/after")
printf '%s\n' "$left" > "$report/left-after-removal.txt"
[[ -z "$gone" ]] || fail "removal took away: $gone"
# The user's settings file alone stays.
left=$(grep -v -x '\./home/tester/Tarvek\.ini' <<< "$left" || true)
[[ -z "$left" ]] || fail "left behind after removal:
$left"
[[ -f "$chroot/home/tester/Tarvek.ini" ]] || fail "removal took the user's Tarvek.ini"
echo "package test passed: $name"
