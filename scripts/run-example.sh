#!/usr/bin/env bash
# Installs what is missing, builds the program zmc64 alone and compares the bundled example netlists.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh --program
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
set +e
build/zmc64 examples/inverter_layout.sp examples/inverter_schematic.sp -1 buf -2 buf -n f -o "$out/run.out"
status=$?
set -e
echo "zmc64 exited with status $status"
exit $status
