#!/usr/bin/env bash
# Runs one window test (or the listing of the window tests) in an environment of its own:
# a temporary HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR and TMPDIR (where a crash leaves its
# recovery folder), the X11 backend of GTK without the accessibility bus, and the C.UTF-8
# locale. Under a display (scripts/test.sh runs the
# window tests inside xvfb-run) the test uses it; without one, it gets an Xvfb of its own.
set -u
if [ "${2:-}" = "--gtest_list_tests" ] || [ "${1:-}" = "--gtest_list_tests" ]; then
  exec "$@"
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zmc-gui-env.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/config" "$scratch/runtime" "$scratch/tmp"
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" TMPDIR="$scratch/tmp"
export GDK_BACKEND=x11 NO_AT_BRIDGE=1 LANG=C.UTF-8
unset WAYLAND_DISPLAY LC_ALL
# Under the sanitizer build: the toolkit's own never-freed caches are not our leaks.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/toolkit-leaks.supp"
if [ -n "${DISPLAY:-}" ]; then
  timeout 300 "$@"
else
  timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
fi
