#!/usr/bin/env bash
# Runs a Qt test as an ordinary user:
#   as-user.sh TEST-BINARY [FUNCTION[:ROW] ...]
# Root may write where nobody else may, so a check of a refused write skips
# as root; CI runs as root. As root this makes a system user for the tests
# (tarvek-test, kept), copies the binary where that user can reach it (the
# build folder may be private) and runs it as that user with a home and a
# runtime folder of its own; as anyone else it runs the test as that user.
set -euo pipefail
binary=$1
shift
if [[ $(id -u) -ne 0 ]]; then
  exec "$binary" "$@"
fi
user=tarvek-test
if ! id -u "$user" >/dev/null 2>&1; then
  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
fi
work=$(mktemp -d /tmp/tarvek-as-user.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
install -m 755 "$binary" "$work/"
install -d -m 700 -o "$user" "$work/home" "$work/runtime"
cd "$work/home"
setpriv --reuid="$user" --regid="$user" --clear-groups \
  env HOME="$work/home" TMPDIR="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
  "$work/$(basename "$binary")" "$@"
