#!/usr/bin/env bash
# Checks that building the program alone (scripts/build.sh --program, as the example run
# builds it) makes the documents the Help menu opens: the commands that make the target zmc64
# from nothing, as the build folder's build graph lists them, must make each of them beside
# the program (the HTML pages, or the Markdown sources where the build makes no HTML).
#   program-docs-test.sh <ninja> <build folder>
set -euo pipefail
ninja=$1
build=$2
commands=$("$ninja" -C "$build" -t commands zmc64)
failures=0
for page in user-guide release-notes; do
  if ! grep -Eq "$build/docs/$page\.(html|md)( |\"|'|$)" <<<"$commands"; then
    echo "FAILED: building zmc64 does not make docs/$page.html (nor docs/$page.md)" >&2
    failures=$((failures + 1))
  fi
done
if grep -q "render.py" <<<"$commands" && ! grep -q "$build/docs/release-highlights.html" <<<"$commands"; then
  echo "FAILED: building zmc64 does not make docs/release-highlights.html" >&2
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "building zmc64 makes the help documents"
exit "$failures"
