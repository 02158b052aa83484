#!/usr/bin/env bash
# Runs every test of a build folder (default build/) twice: on SQLite (the embedded default) and
# on a throwaway PostgreSQL cluster started here on a private socket. Exits non-zero on any
# failure. TEST_JOBS and TEST_TIMEOUT (seconds per test) default to the machine's cores and 300;
# CTEST_ARGS (e.g. "-R EmployeeReturn") narrows both runs to some tests.
set -euo pipefail
cd "$(dirname "$0")/.."
cd "${1:-build}"
JOBS="${TEST_JOBS:-$(nproc)}"
TIMEOUT="${TEST_TIMEOUT:-300}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$JOBS" --timeout "$TIMEOUT" ${CTEST_ARGS:-}

echo "== The same suite on PostgreSQL"
PGBIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
PGTMP=$(mktemp -d /tmp/dalvo-pg-XXXXXX)
# initdb refuses to run as root; root runs the server as the postgres user the package made.
as_server() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
[ "$(id -u)" -eq 0 ] && chown postgres "$PGTMP"
stop_server() {
  as_server "$PGBIN/pg_ctl" -D "$PGTMP/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$PGTMP"
}
trap stop_server EXIT
# Case folding of every letter needs a UTF-8 locale; C.UTF-8 also orders by code point, as the
# desk's SQLite collation does.
as_server "$PGBIN/initdb" -D "$PGTMP/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >/dev/null
as_server "$PGBIN/pg_ctl" -D "$PGTMP/data" -l "$PGTMP/server.log" -w \
  -o "-k $PGTMP -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
  start >/dev/null
# DALVO_PG_BIN: the tests that stop and restart a server start a cluster of their own with it.
DALVO_TEST_PG="$PGTMP" DALVO_PG_BIN="$PGBIN" PGUSER=postgres QT_QPA_PLATFORM=offscreen \
  ctest --output-on-failure -j"$JOBS" --timeout "$TIMEOUT" ${CTEST_ARGS:-}
