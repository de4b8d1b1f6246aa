#!/usr/bin/env bash
# Rewrites every golden file under tests/data from what the program writes now, after a
# reviewed change of the output: builds, runs the tests with ZMC_UPDATE_GOLDENS set (each
# golden comparison then writes its text over the golden) and lists the changed files.
# Review `git diff tests/data` like code before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh
status=0
ZMC_UPDATE_GOLDENS=1 build/tests/zmc_tests --gtest_brief=1 || status=$?
git status --short -- tests/data
exit "$status"
