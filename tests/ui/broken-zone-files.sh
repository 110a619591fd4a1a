#!/bin/bash
# A zone file that is empty, cut off, random bytes (also behind a real
# header) or a FIFO, and a zone the system's database does not know: every
# way into the zones (the command line's --place and --tz, the Place window,
# the main dialog's pick, the Day and year window) names the zone, keeps GMT+
# and the summer-time box, and neither aborts nor hangs. The damage is made
# in a private mount namespace, bind mounts over /usr/share/zoneinfo that
# end with it, so the machine's zone files stay as they are.
#
#   broken-zone-files.sh TARVEK-CLI PLACE-WINDOW-TESTS
set -u
cli=$1
window=$2
zoneinfo=/usr/share/zoneinfo

skip() {
  echo "SKIPPED: $*"
  exit 77
}
[ "$(id -u)" = 0 ] || skip "a private mount namespace needs root"
unshare -m true 2>/dev/null || skip "unshare -m is not allowed here"
if [ ! -f "$zoneinfo/Europe/Helsinki" ] || [ ! -f "$zoneinfo/Europe/Kyiv" ]; then
  skip "the system's zone database lacks Europe/Helsinki or Europe/Kyiv"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Bytes from a seeded generator, so that every run tries the same ones.
noise() {
  RANDOM=$1
  local i text=""
  for ((i = 0; i < $2; i++)); do text+=$(printf '\\%03o' $((RANDOM % 256))); done
  printf '%b' "$text"
}
: >"$work/empty"
head -c 300 "$zoneinfo/Europe/Helsinki" >"$work/cut"
noise 7 2000 >"$work/random"
{ head -c 44 "$zoneinfo/Europe/Helsinki"; noise 11 2000; } >"$work/random-after-header"
mkfifo "$work/fifo"
# The database without Europe/Kyiv, as one older than 2022 is.
cp -a "$zoneinfo/Europe" "$work/Europe"
rm -f "$work/Europe/Kyiv"

cat >"$work/Tarvek.ini" <<'EOF'
2026 6 21
12 0 0
1
0 0 0
0 0 0
0 0 0
0.0
-10
0.0
10.00
101.290
0
EOF

failures=0
fail() {
  echo "FAIL ($case): $*"
  failures=$((failures + 1))
}

# case, what is mounted where, the zone, the place typed (its coordinates and
# the height of its ground), the reason said.
while read -r case source target zone place lat lon ground why; do
  why=${why//_/ }
  out="$work/out-$case"
  before=$failures
  mkdir -p "$out"
  # shellcheck disable=SC2016 # the inner script takes its values as arguments
  unshare -m bash -c '
    set -u
    mount --make-rprivate / && mount --bind "$1" "$2" || exit 99
    cli=$3 window=$4 ini=$5 out=$6 zone=$7 place=$8 lat=$9 lon=${10} ground=${12}
    timeout 60 "$cli" "$ini" --place "$place" >"$out/place.out" 2>"$out/place.err"
    echo $? >"$out/place.rc"
    timeout 60 "$cli" "$ini" --lat "$lat" --lon "$lon" --height "$ground" >"$out/typed.out" 2>/dev/null
    timeout 60 "$cli" "$ini" --day --tz "$zone" >"$out/tz.out" 2>"$out/tz.err"
    echo $? >"$out/tz.rc"
    TARVEK_TEST_BROKEN_ZONE=$zone TARVEK_TEST_BROKEN_PLACE=$place TARVEK_TEST_BROKEN_WHY=${11} \
      timeout 120 "$window" zoneThatCannotBeReadIsNamed >"$out/window.out" 2>&1
    echo $? >"$out/window.rc"
  ' _ "$source" "$target" "$cli" "$window" "$work/Tarvek.ini" "$out" "$zone" "$place" "$lat" "$lon" "$why" "$ground" </dev/null
  status=$?
  if [ "$status" = 99 ]; then
    fail "cannot bind $source over $target"
    continue
  fi
  # The command line's --place: the report with the fields kept, the zone named.
  [ "$(cat "$out/place.rc")" = 0 ] || fail "--place exits $(cat "$out/place.rc")"
  if ! grep -q "$zone" "$out/place.err" || ! grep -q "$why" "$out/place.err"; then
    fail "--place does not name $zone and \"$why\": $(cat "$out/place.err")"
  fi
  cmp -s "$out/place.out" "$out/typed.out" || fail "--place changed more than the latitude, longitude and height"
  [ -s "$out/place.out" ] || fail "--place printed no report"
  # The command line's --tz: refused with the zone's name.
  [ "$(cat "$out/tz.rc")" = 2 ] || fail "--tz exits $(cat "$out/tz.rc")"
  grep -q "$zone" "$out/tz.err" || fail "--tz does not name $zone: $(cat "$out/tz.err")"
  # The windows.
  [ "$(cat "$out/window.rc")" = 0 ] || fail "the window test exits $(cat "$out/window.rc"): $(cat "$out/window.out")"
  grep -q "^PASS   : BrokenZoneFileTest::zoneThatCannotBeReadIsNamed()" "$out/window.out" ||
    fail "the window test did not pass: $(cat "$out/window.out")"
  [ "$failures" = "$before" ] && echo "ok $case"
done <<EOF
empty $work/empty $zoneinfo/Europe/Helsinki Europe/Helsinki Helsinki 60.16952 24.93545 26 cannot_be_read
cut $work/cut $zoneinfo/Europe/Helsinki Europe/Helsinki Helsinki 60.16952 24.93545 26 damaged
random $work/random $zoneinfo/Europe/Helsinki Europe/Helsinki Helsinki 60.16952 24.93545 26 damaged
random-after-header $work/random-after-header $zoneinfo/Europe/Helsinki Europe/Helsinki Helsinki 60.16952 24.93545 26 damaged
fifo $work/fifo $zoneinfo/Europe/Helsinki Europe/Helsinki Helsinki 60.16952 24.93545 26 not_a_regular_file
unknown $work/Europe $zoneinfo/Europe Europe/Kyiv Kyiv 50.45466 30.5238 187 not_in_this_computer's_time-zone_database
EOF

[ "$failures" = 0 ] || exit 1
echo "every broken zone was named, with the fields kept"
