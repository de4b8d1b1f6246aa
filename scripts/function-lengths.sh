#!/usr/bin/env bash
# Lists the longest C++ functions (first to last line, lambdas inside counted with their
# function) under the given folders or files, src/engine by default, as "lines file:line
# name". With --over N it lists only those longer than N lines and fails when there are
# any. Needs Universal Ctags (package universal-ctags).
#   scripts/function-lengths.sh                      the 20 longest in src/engine
#   scripts/function-lengths.sh --over 80 src/engine  fails on a function over 80 lines
set -euo pipefail
cd "$(dirname "$0")/.."

over=0
if [ "${1:-}" = "--over" ]; then
  over=$2
  shift 2
fi
[ $# -gt 0 ] || set -- src/engine

lengths=$(find "$@" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
  xargs -0 ctags --language-force=C++ --c++-kinds=f --fields=+ne -o - |
  awk -F'\t' '{
    start = ""; end = ""
    for (i = 4; i <= NF; i++) {
      if ($i ~ /^line:/) start = substr($i, 6)
      if ($i ~ /^end:/) end = substr($i, 5)
    }
    if (start != "" && end != "") print end - start + 1, $2 ":" start, $1
  }' | sort -k1,1nr -k2,2)

if [ "$over" -gt 0 ]; then
  long=$(awk -v most="$over" '$1 > most' <<<"$lengths")
  [ -z "$long" ] && { echo "no function over $over lines"; exit 0; }
  echo "$long"
  exit 1
fi
head -20 <<<"$lengths"
