#!/usr/bin/env bash
# Configures and builds zmc64 and its tests.
#   scripts/build.sh             optimised build with assertions, in build/
#   scripts/build.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build, in build-asan/
#   scripts/build.sh --program   the program zmc64 alone, in build/ (what the example run needs)
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
flags=()
targets=()
case "${1:-}" in
  --sanitize)
    dir=build-asan
    flags+=(-DZMC_SANITIZE=ON)
    ;;
  --program) targets+=(--target zmc64) ;;
esac

scripts/install-deps.sh
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" "${targets[@]}"
