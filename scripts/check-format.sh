#!/usr/bin/env bash
# Fails when a C++ source (src, tests, bench, fuzz) differs from what clang-format makes of it
# under .clang-format, naming each place; `clang-format -i FILE` mends a file.
set -euo pipefail
cd "$(dirname "$0")/.."

find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
  xargs -0 clang-format --dry-run --Werror
echo "clang-format: every source is formatted"
