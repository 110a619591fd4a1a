#!/usr/bin/env bash
# Every window of tarvek as a screen reader sees it: tarvek on a virtual X
# display with a window manager and the accessibility bus, walked through
# AT-SPI by atspi-check.py, which opens the Place window and the Day and year
# window with real keys.
#   atspi-check.sh TARVEK
# Needs xvfb, openbox, xdotool, x11-utils, dbus, at-spi2-core and
# python3-pyatspi.
set -u
tarvek=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A settings file, so that the start shows no message: Helsinki at noon on
# 21 June 2026.
printf '2026 6 21\n12 0 0\n2\n60 10 10\n24 56 8\n0 0 0\n0.0\n-10\n0.0\n0.00\n101.290\n1\n' >"$work/Tarvek.ini"
cat >"$work/session.sh" <<SH
set -u
/usr/libexec/at-spi-bus-launcher --launch-immediately &
# Qt looks for the accessibility bus once, as it starts: the bus must answer
# first, however loaded the machine.
for _ in \$(seq 300); do
  dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.1
done
cd "$work"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config" \
  "$tarvek" 2>"$work/tarvek.log" &
app=\$!
/usr/bin/python3 "$here/atspi-check.py"
status=\$?
if ((status != 0)); then
  kill -0 \$app 2>/dev/null || echo "tarvek ended early; what it said:" >&2
  cat "$work/tarvek.log" >&2
fi
kill \$app 2>/dev/null
exit \$status
SH
dbus-run-session -- bash "$here/xvfb-openbox.sh" bash "$work/session.sh"
