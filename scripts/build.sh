#!/usr/bin/env bash
# Configures and builds zmc64 and its tests.
#   scripts/build.sh             optimised build with assertions, in build/
#   scripts/build.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build, in build-asan/
#   scripts/build.sh --program   the program zmc64 alone, in build/ (what the example run needs)
#   scripts/build.sh --package   what the Debian package ships, and the package
#                                build/zmc64_<version>_<arch>.deb made of it
# Further arguments go to `cmake --build` (--target NAME builds one target).
# The sanitizer build is made by clang-14 with libFuzzer's coverage instrumentation, so that
# the same objects serve the sanitizer tests and the fuzz targets (scripts/fuzz.sh); it
# leaves out the benchmarks, which measure the optimised build.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
flags=()
build=()
case "${1:-}" in
  --sanitize)
    shift
    dir=build-asan
    flags+=(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DZMC_FUZZ=ON -DZMC_BUILD_BENCH=OFF)
    # A folder configured by another compiler (an older layout of this build) is made anew.
    if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^ZMC_FUZZ:BOOL=ON$' "$dir/CMakeCache.txt"; then
      rm -rf "$dir"
    fi
    ;;
  --program)
    shift
    build+=(--target zmc64)
    ;;
  --package)
    shift
    build+=(--target zmc_package)
    ;;
esac

scripts/install-deps.sh
# A compiler cache, where the machine has one, keeps the objects made with the test programs'
# precompiled headers only when it may overlook their time stamps and defines.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" "${build[@]}" "$@"
