#!/usr/bin/env bash
# Installs what is missing, builds the program zmc64 alone and compares the bundled example
# netlists: a two-inverter buffer whose layout has one transistor's source and drain the
# other way round, compared with source/drain swapping allowed (-n f).
set -euo pipefail
cd "$(dirname "$0")/.."

echo "Building the program zmc64 in build/ (about three minutes on four idle cores the first time, seconds after that)..."
scripts/build.sh --program
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo
echo "Comparing examples/inverter_layout.sp with examples/inverter_schematic.sp:"
set +e
build/zmc64 examples/inverter_layout.sp examples/inverter_schematic.sp -1 buf -2 buf -n f -o "$out/run.out"
status=$?
set -e
echo "zmc64 exited with status $status"
exit $status
