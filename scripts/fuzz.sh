#!/usr/bin/env bash
# Builds a fuzz target (clang-14, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# the sanitizer build build-asan/ of scripts/build.sh --sanitize and runs it.
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
#   scripts/fuzz.sh --list
# TARGET is a source name of fuzz/targets (spice_hspice, expression, ...). The run starts
# from the target's seeds (fuzz/seeds/TARGET), the inputs kept from earlier findings
# (tests/data/fuzz/TARGET) and, for the SPICE targets, the shared netlist corpus when the
# machine has it (read only); new inputs go to build-asan/corpus/TARGET. It fails on a
# crash, a leak, a sanitizer report, an input slower than 10 s or more than 2 GB of memory;
# the input is then saved as build-asan/findings/TARGET/crash-* (or leak-*, timeout-*,
# oom-*). Options given after SECONDS go to libFuzzer and win over the script's own
# (-max_len: see below). Environment: ZMC_FUZZ_JOBS (build jobs, default 4), ZMC_FUZZ_BUILT=1
# (skip the build).
set -euo pipefail
cd "$(dirname "$0")/.."

targets=()
for source in fuzz/targets/*.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]   (targets: ${targets[*]})" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
if [ ! -f "fuzz/targets/$target.cpp" ]; then
  echo "no fuzz target $target (targets: ${targets[*]})" >&2
  exit 2
fi

dir=build-asan
# ZMC_FUZZ_BUILT=1: the targets are built already (several targets then fuzz side by side
# without two builds racing in one folder).
if [ "${ZMC_FUZZ_BUILT:-}" != 1 ]; then
  CMAKE_BUILD_PARALLEL_LEVEL=${ZMC_FUZZ_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-4}} \
    scripts/build.sh --sanitize --target "fuzz_$target"
fi

corpus=$dir/corpus/$target
# Absolute: a target works in a scratch folder of its own, where libFuzzer would write the
# input of a crash when the path were relative.
findings=$PWD/$dir/findings/$target
mkdir -p "$corpus" "$findings"
inputs=("$corpus" "fuzz/seeds/$target")
[ -d "tests/data/fuzz/$target" ] && inputs+=("tests/data/fuzz/$target")
# The shared corpus's netlists (never copied: linked from a folder of the build).
shared=""
for candidate in "${ZMC_CORPUS_DIR:-}" "${ZMC_SHARED_DIR:+$ZMC_SHARED_DIR/corpus}" ../shared/corpus \
                 ../../shared/corpus /work/shared/corpus; do
  if [ -n "$candidate" ] && [ -d "$candidate" ]; then
    shared=$candidate
    break
  fi
done
case $target in
  spice_*)
    if [ -n "$shared" ]; then
      links=$dir/shared-seeds/$target
      rm -rf "$links"
      mkdir -p "$links"
      find "$(cd "$shared" && pwd)" -type f -size -64k \( -name '*.sp' -o -name '*.cdl' -o -name '*.spice' \
        -o -name '*.cir' -o -name '*.spi' \) | while read -r file; do
        ln -s "$file" "$links/$(echo "$file" | md5sum | cut -c1-12)-$(basename "$file")"
      done
      inputs+=("$links")
    fi
    ;;
esac
dict=fuzz/dict/$target.dict
[ -f "$dict" ] || dict=fuzz/dict/${target%%_*}.dict
# The longest input: 64 KB, and 16 KB for the netlist targets. A netlist's statements, its
# hierarchy and everything the reader and the flattener do with them fit in far fewer lines
# than 16 KB hold (a short input can still ask for the whole flat limit through its
# hierarchy), and every input under 16 KB is fuzzed as before; the larger corpus netlists are
# read as their first 16 KB. Their whole 40 KB made an execution about 1.4 times slower on
# average without reaching more of the program.
max_len=65536
case $target in
  spice_* | verilog) max_len=16384 ;;
esac
options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len"
         -print_final_stats=1 -artifact_prefix="$findings/")
[ -f "$dict" ] && options+=(-dict="$dict")

# NOTE: the quarantine (freed blocks held back so that a later use of them is reported) is
# 32 MB, not the sanitizer's 256 MB: a run of one input frees a few MB, so a use after free
# within it is still caught, while the larger quarantine made every allocation take memory
# never touched before, and its page faults were most of an execution's time.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:quarantine_size_mb=32}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$dir/fuzz/fuzz_$target" "${options[@]}" "$@" "${inputs[@]}"
