#!/usr/bin/env bash
# Installs what is missing, builds Tarvek and starts the dialog program from
# its own folder (where Tarvek.ini and the help files live). Without a display
# it says how to start the dialog and shows tarvek-cli's report instead.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh release
bin="$root/build/release/bin"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  cat <<MSG
== No display: the dialog program needs a graphical session (neither DISPLAY nor
   WAYLAND_DISPLAY is set). To start it:
     - from a desktop session:      cd $bin && ./tarvek
     - under a virtual X display:   cd $bin && xvfb-run -a ./tarvek
     - over SSH with X forwarding:  ssh -X ...; then as above
== Meanwhile, tarvek-cli with samples/Tarvek.ini:
MSG
  exec "$bin/tarvek-cli" "$root/samples/Tarvek.ini"
fi
cd "$bin"
exec ./tarvek
