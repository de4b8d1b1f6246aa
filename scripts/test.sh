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
status=0
ctest --test-dir "$dir" --output-on-failure -j "$jobs" -LE gui || status=$?
# The window tests drive real windows on one virtual display (one at a time: they share its
# keyboard focus); each runs in a temporary home and settings folder (tests/gui/gui-test-env.sh).
xvfb-run -a -s "-screen 0 1280x1024x24" \
  env GDK_BACKEND=x11 NO_AT_BRIDGE=1 LANG=C.UTF-8 \
  ctest --test-dir "$dir" --output-on-failure -L gui || status=$?
exit $status
