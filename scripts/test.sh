#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   scripts/test.sh             optimised build with assertions
#   scripts/test.sh --sanitize  the same tests under AddressSanitizer + UndefinedBehaviorSanitizer
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh "$@"
dir=build
[ "${1:-}" = "--sanitize" ] && dir=build-asan
# CTEST_PARALLEL_LEVEL (like CMAKE_BUILD_PARALLEL_LEVEL for the build) limits the parallel tests.
jobs=${CTEST_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
# Every test at once, window tests included: each of those runs on a virtual display of its
# own, in a temporary home and settings folder (tests/gui/gui-test-env.sh).
ctest --test-dir "$dir" --output-on-failure -j "$jobs"
