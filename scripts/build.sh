#!/usr/bin/env bash
# Configures and builds zmc64 and its tests.
#   scripts/build.sh             optimised build with assertions, in build/
#   scripts/build.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build, in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
flags=()
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  flags+=(-DZMC_SANITIZE=ON)
fi

scripts/install-deps.sh
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir"
