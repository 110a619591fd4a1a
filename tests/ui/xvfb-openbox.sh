#!/usr/bin/env bash
# Runs a command on a virtual X display of 1600x1000 (or TARVEK_SCREEN, such
# as 1920x1200) with a window manager (openbox), as on a desktop: the window
# manager gives the focus, and keys typed with xdotool go to the window it
# has focused.
#   xvfb-openbox.sh COMMAND...
set -u
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${TARVEK_SCREEN:-1600x1000}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 400); do [[ -s $work/display ]] && break; sleep 0.05; done
if [[ ! -s $work/display ]]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  kill "$xvfb" 2>/dev/null
  rm -rf "$work"
  exit 1
fi
export DISPLAY=:$(head -n1 "$work/display")
openbox >"$work/openbox.log" 2>&1 &
wm=$!
# The window manager is in charge once it has named itself on the root window.
for _ in $(seq 400); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
"$@"
status=$?
kill "$wm" "$xvfb" 2>/dev/null
wait 2>/dev/null
rm -rf "$work"
exit $status
