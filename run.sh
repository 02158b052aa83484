#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo hospital on first use and opens the desk.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
DATA="${DALVO_DATA:-$HOME/.local/share/Dalvo/data}"
if [ ! -f "$DATA/INVENTORY.db" ]; then
  ./build/tools/dbinit "$DATA" --demo
else
  ./build/tools/dbinit "$DATA"
fi
exec ./build/src/dalvo "$@"
