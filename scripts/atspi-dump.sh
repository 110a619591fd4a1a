#!/usr/bin/env bash
# Shows the main dialog as a screen reader sees it: starts tarvek on a
# virtual X display with a window manager and the accessibility bus, then
# prints every object of its window through AT-SPI (role, name, description)
# and counts the text fields and buttons without a name. Exits 1 when there
# is one.
#   scripts/atspi-dump.sh [BUILD_DIR]   (default: build/release)
# Needs xvfb, openbox, x11-utils, xdotool, at-spi2-core and python3-pyatspi.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/dump.py" <<'PY'
import sys, time
import pyatspi

def find_app():
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name.lower().startswith("tarvek"):
                return app
        time.sleep(0.1)
    return None

app = find_app()
if app is None:
    print("tarvek did not appear on the accessibility bus", file=sys.stderr)
    sys.exit(2)
unnamed = {"text": 0, "push button": 0}
count = {"text": 0, "push button": 0}
def walk(node, depth):
    role = node.getRoleName()
    name = node.name or ""
    print("%s%s: %r  %s" % ("  " * depth, role, name, node.description or ""))
    if role in count:
        count[role] += 1
        if not name:
            unnamed[role] += 1
    for child in node:
        if child is not None:
            walk(child, depth + 1)
walk(app, 0)
print("text fields: %d, %d without a name; push buttons: %d, %d without a name"
      % (count["text"], unnamed["text"], count["push button"], unnamed["push button"]))
sys.exit(1 if unnamed["text"] or unnamed["push button"] else 0)
PY
cat >"$work/session.sh" <<SH
set -u
/usr/libexec/at-spi-bus-launcher --launch-immediately &
sleep 1
cd "$work"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 XDG_RUNTIME_DIR="$work" "$build/bin/tarvek" 2>"$work/tarvek.log" &
app=\$!
sleep 3
# Message 123 (no Tarvek.ini here) is answered first.
xdotool key Return
sleep 1
/usr/bin/python3 "$work/dump.py"
status=\$?
kill \$app 2>/dev/null
exit \$status
SH
dbus-run-session -- bash "$root/tests/ui/xvfb-openbox.sh" bash "$work/session.sh"
