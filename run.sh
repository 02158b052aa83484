#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo hospital on first use and opens the desk.
# The data folder is $DALVO_DATA when set, else the desk's own (see README.md).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
if [ -n "${DALVO_DATA:-}" ]; then
  ./build/tools/dbinit "$DALVO_DATA" --demo
else
  ./build/tools/dbinit --demo
fi
exec ./build/src/dalvo "$@"
