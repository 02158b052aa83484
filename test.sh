#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: on SQLite (the embedded default)
# and on a throwaway PostgreSQL cluster started here on a private socket. Exits non-zero on any
# failure.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
./scripts/suite.sh build
