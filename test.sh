#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: on SQLite (the embedded default)
# and on a throwaway PostgreSQL cluster started here on a private socket. Exits non-zero on any
# failure.
set -euo pipefail
cd "$(dirname "$0")"
# A warning in the desk's own code (src/, tools/) fails this build.
./scripts/setup.sh -DDALVO_WERROR=ON
./scripts/suite.sh build
