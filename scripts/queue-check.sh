#!/usr/bin/env bash
# Runs a queue of generated netlist pairs in the window application, unattended under a
# virtual display, and checks that each queued run writes the run log that the same setup
# writes on the command line (apart from the header and the run times). Too slow for the
# test suite; run it by hand after changes to the queue run or the run hosting.
#   scripts/queue-check.sh [devices] [pairs]     (defaults: 1e5 devices, 5 pairs)
# Needs the benchmark generator of the shared material (GEN_NETLISTS overrides its path).
set -euo pipefail
cd "$(dirname "$0")/.."

devices=${1:-1e5}
count=${2:-5}
generator=${GEN_NETLISTS:-/work/shared/bench/gen_netlists.py}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zmc-queue-check.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

for seed in $(seq 1 "$count"); do
  python3 "$generator" logic --devices "$devices" --faults 0 --seed "$seed" --outdir "$scratch/pairs" >/dev/null
done
mkdir -p "$scratch/home" "$scratch/config" "$scratch/runtime"
chmod 700 "$scratch/runtime"
/usr/bin/time -v env HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" \
  GDK_BACKEND=x11 NO_AT_BRIDGE=1 LANG=C.UTF-8 ZMC_QUEUE_PAIRS="$scratch/pairs" \
  xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/zmc_gui_tests --gtest_also_run_disabled_tests \
  --gtest_filter='QueueTest.DISABLED_QueuedGeneratedPairsWriteTheLogsOfCommandLineRuns' 2>&1 |
  grep -E 'command line|queue of|OK \]|FAILED|Failure|Expected|Which is|Maximum resident|Elapsed' || true
