#!/usr/bin/env bash
# Runs one window test (or the listing of the window tests) in an environment of its own:
# a temporary HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR and TMPDIR (where a crash leaves its
# recovery folder), the X11 backend of GTK without the accessibility bus, and the C.UTF-8
# locale, and a virtual display of its own (an Xvfb server that picks a free display number),
# so that window tests run side by side without sharing a keyboard focus. To watch a test on
# a display of your choice, name it in ZMC_TEST_DISPLAY.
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
if [ -n "${ZMC_TEST_DISPLAY:-}" ]; then
  export DISPLAY=$ZMC_TEST_DISPLAY
  timeout 1200 "$@"
  exit
fi
# The server writes the display number it chose to descriptor 4 once it accepts clients.
Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4>"$scratch/display" 2>"$scratch/xvfb.log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$scratch"' EXIT
# Xvfb starts in a fraction of a second; the bound leaves room for a machine busy with other work.
for _ in $(seq 1 2400); do
  [ -s "$scratch/display" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "gui-test-env.sh: Xvfb did not start:" >&2
    cat "$scratch/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
if [ ! -s "$scratch/display" ]; then
  echo "gui-test-env.sh: Xvfb gave no display within 120 s" >&2
  exit 1
fi
export DISPLAY=":$(head -n 1 "$scratch/display")"
timeout 1200 "$@"
