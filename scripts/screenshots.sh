#!/usr/bin/env bash
# Builds zmc64 and photographs every window of the window application under a virtual
# display, with the example netlists, a setup file and a run log opened in it (the editors
# with a netlist of the shared corpus when ZMC_CORPUS, default ../shared/corpus, has it): one
# PNG per window in the folder given (default build/screenshots). For review by eye; not a test.
# With --readme it also refreshes the README's picture (docs/window.png), the verification
# window after the example run. ZMC_SCREENSHOT_LANGUAGE=German photographs every window in that
# interface language.
#   scripts/screenshots.sh [--readme] [folder]
set -euo pipefail
cd "$(dirname "$0")/.."

readme=false
if [ "${1:-}" = "--readme" ]; then
  readme=true
  shift
fi
out=${1:-build/screenshots}
scripts/build.sh
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/config" "$scratch/runtime"
chmod 700 "$scratch/runtime"
# A settings folder, home and runtime folder of its own: the pictures never depend on (or
# change) the user's settings, and never meet a running zmc64.
env HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" \
  GDK_BACKEND=x11 NO_AT_BRIDGE=1 LANG=C.UTF-8 \
  ZMC_CORPUS="${ZMC_CORPUS:-$(cd .. && pwd)/shared/corpus}" \
  xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/zmc_screenshots "$out"
echo "Screenshots written to $out"
if $readme; then
  mkdir -p docs
  cp "$out/30-verification-window-equal.png" docs/window.png
  echo "README picture written to docs/window.png"
fi
