#!/usr/bin/env bash
# Builds the desk with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs
# every test on SQLite and on PostgreSQL as ./test.sh does. A sanitizer report (a leak included)
# ends its test program, so the test fails and ctest shows the report.
set -euo pipefail
cd "$(dirname "$0")/.."
# Set before the build too: the build lists each test program's tests by running it.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Line numbers in the reports; -O1 keeps the instrumented tests from running many times slower.
BUILD_DIR=build-asan DEBUG_FLAGS="${DEBUG_FLAGS:--O1 -g1}" ./scripts/setup.sh -DDALVO_SANITIZE=ON
TEST_TIMEOUT="${TEST_TIMEOUT:-900}" ./scripts/suite.sh build-asan
