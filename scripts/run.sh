#!/usr/bin/env bash
# Installs what is missing, builds Tarvek and runs it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh release
echo "== tarvek-cli with samples/Tarvek.ini"
exec build/release/bin/tarvek-cli samples/Tarvek.ini
