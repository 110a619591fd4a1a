#!/usr/bin/env python3
"""Every window of tarvek as a screen reader sees it, through AT-SPI.

Run inside a session with the accessibility bus and tarvek started (see
atspi-check.sh). Walks the main dialog, then opens the Place window (Ctrl+L)
and the Day and year window (Calculate, then Ctrl+D) with xdotool and walks
each of its tabs. Prints every object (role, name, description) and fails
where a window or a control has no name, where the Day and year window is not
a window to the reader, or where a table's rows are named by their numbers
rather than by their headers.
"""
import os
import subprocess
import sys
import time

import pyatspi

CONTROLS = {"text", "push button", "check box", "combo box", "spin button", "table", "list", "tree table", "tree",
            "page tab", "toggle button", "radio button", "slider", "entry", "password text", "list box"}
WINDOWS = {"frame", "dialog", "window"}
problems = []
VERBOSE = os.environ.get("TARVEK_ATSPI_VERBOSE") == "1"  # every object, not only the problems


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "150", *keys], check=False)
    time.sleep(1.0)


def find_app():
    # A loaded machine may take its time to start the program and its bridge.
    for _ in range(600):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and (app.name or "").lower().startswith("tarvek"):
                return app
        time.sleep(0.1)
    return None


def window_named(app, start):
    for _ in range(150):
        for w in app:
            if w is not None and (w.name or "").startswith(start):
                return w
        time.sleep(0.2)
    return None


def walk(node, where, depth=0, seen=None):
    role = node.getRoleName()
    name = node.name or ""
    if VERBOSE:
        print("%s%s: %r  %s" % ("  " * depth, role, name, node.description or ""))
    if role in CONTROLS and not name:
        problems.append("%s: a %s without a name (%s)" % (where, role, node.description or "no description"))
    if role in ("table", "tree table"):
        try:
            table = node.queryTable()
            for r in range(min(table.nRows, 40)):
                header = table.getRowDescription(r) or ""
                if header.strip().isdigit():
                    problems.append("%s: table %r names row %d by its number %r" % (where, name, r, header))
                    break
        except NotImplementedError:
            pass
    for child in node:
        if child is not None:
            walk(child, where, depth + 1)


app = find_app()
if app is None:
    print("tarvek did not appear on the accessibility bus", file=sys.stderr)
    sys.exit(2)

main = window_named(app, "Tarvek")
if main is None:
    print("no main dialog", file=sys.stderr)
    sys.exit(2)
print("== the main dialog")
walk(main, "main dialog")

key("ctrl+l")
place = window_named(app, "Place")
if place is None:
    problems.append("Ctrl+L opened no window a screen reader sees")
else:
    print("== the Place window")
    if place.getRoleName() not in WINDOWS:
        problems.append("the Place window is a %s to a screen reader" % place.getRoleName())
    walk(place, "Place window")
key("Escape")

key("Return")  # Calculate
key("ctrl+d")
days = window_named(app, "Day and year")
if days is None:
    problems.append("Ctrl+D opened no window a screen reader sees")
else:
    if days.getRoleName() not in WINDOWS:
        problems.append("the Day and year window is a %s to a screen reader" % days.getRoleName())
    for tab in ("Day", "Year", "Sky", "Air"):
        print("== the Day and year window, %s tab" % tab)
        walk(days, "Day and year window, %s tab" % tab)
        key("ctrl+Tab")

for p in problems:
    print("PROBLEM: " + p)
print("%d problems" % len(problems))
sys.exit(1 if problems else 0)
