#!/usr/bin/env bash
# Builds the Debian package of the build folder given, checks it with lintian (no error, no
# warning), unpacks it into a temporary root (dpkg -x) and checks what a user gets: the files
# in their places, each once, a desktop entry that desktop-file-validate accepts, software-
# centre data that appstreamcli validates, a manual page that man shows, the help documents,
# a setup file type that the desktop's MIME look-up finds by name and by content, maintainer
# scripts that refresh the desktop's caches, runtime dependencies on Debian's packages, and
# an installed zmc64 that compares the bundled examples without loading the window toolkit
# and finds its window library for a window start.
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zmc-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

if ! cpack -G DEB -B "$scratch/pack" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  exit 1
fi
deb=$(ls "$scratch"/pack/zmc64_*.deb)
root="$scratch/root"
dpkg -x "$deb" "$root"
share="$root/usr/share"

# lintian: no error and no warning; the informational tags are shown.
if ! lintian --fail-on error,warning --info --display-info "$deb" >"$scratch/lintian.log" 2>&1; then
  fail "lintian:"
  cat "$scratch/lintian.log" >&2
fi
grep '^[EWIP]:' "$scratch/lintian.log" || true

for file in usr/bin/zmc64 usr/lib/zmc64/libzmc64-window.so usr/share/applications/zmc64.desktop usr/share/mime/packages/zmc64.xml \
  usr/share/icons/hicolor/scalable/apps/zmc64.svg usr/share/doc/zmc64/README.md \
  usr/share/doc/zmc64/copyright usr/share/doc/zmc64/changelog.gz usr/share/man/man1/zmc64.1.gz \
  usr/share/metainfo/com.quenbyeda.zmc64.metainfo.xml usr/share/zmc64/lang/German.mo \
  usr/share/zmc64/docs/user-guide.html usr/share/zmc64/docs/release-notes.html \
  usr/share/zmc64/docs/release-highlights.html usr/share/zmc64/docs/window.png \
  usr/share/zmc64/examples/inverter_layout.sp usr/share/zmc64/examples/inverter_schematic.sp \
  usr/share/zmc64/examples/miswired_layout.sp usr/share/zmc64/examples/inverter.vdb; do
  [ -f "$root/$file" ] || fail "missing /$file"
done
for size in 16 24 32 48 64 128 256; do
  [ -f "$share/icons/hicolor/${size}x${size}/apps/zmc64.png" ] || fail "missing ${size}x${size} icon"
done

# The runtime libraries come from Debian's packages; the caches are refreshed after install.
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
  *libwx_gtk3u*|*libwxgtk3.2*) ;;
  *) fail "Depends names no GTK 3 toolkit package: $depends" ;;
esac
dpkg-deb -e "$deb" "$scratch/control"
for tool in update-desktop-database update-mime-database gtk-update-icon-cache; do
  grep -q "$tool" "$scratch/control/postinst" || fail "postinst does not run $tool"
done

# Every file once: no two installed files hold the same bytes.
duplicates=$(cd "$root" && find . -type f -exec md5sum {} + | sort | uniq -w32 -D)
[ -z "$duplicates" ] || fail "files installed twice: $duplicates"

desktop-file-validate "$share/applications/zmc64.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$share/metainfo/com.quenbyeda.zmc64.metainfo.xml" || fail "appstreamcli validate"
manual=$(MANWIDTH=100 man -l "$share/man/man1/zmc64.1.gz" 2>&1) || fail "man -l: $manual"
grep -q "compare a layout netlist with its schematic netlist" <<<"$manual" || fail "man -l shows no NAME line: $manual"
# man finds it by name where the package puts it.
MANPATH="$share/man" man -w zmc64 | grep -q "^$share/man/man1/zmc64.1.gz$" || fail "man zmc64 does not find the page"
# The release the changelog names is the package's.
zcat "$share/doc/zmc64/changelog.gz" | head -n 1 | grep -q "^zmc64 ($(dpkg-deb -f "$deb" Version)) " ||
  fail "changelog's first entry is not the package's version"
grep -q '^MimeType=application/x-zmc-setup;$' "$share/applications/zmc64.desktop" || fail "desktop entry MimeType"

# The MIME database of the temporary root alone: a setup is known by its name and, renamed,
# by its KRF header.
XDG_DATA_DIRS="$share" update-mime-database "$share/mime"
cp "$share/zmc64/examples/inverter.vdb" "$scratch/saved.vdb"
cp "$share/zmc64/examples/inverter.vdb" "$scratch/saved-without-extension"
cp "$share/zmc64/examples/inverter.vdb" "$scratch/saved.VDO"
mkdir -p "$scratch/data-home"
for file in saved.vdb saved-without-extension saved.VDO; do
  type=$(XDG_DATA_DIRS="$share" XDG_DATA_HOME="$scratch/data-home" XDG_CURRENT_DESKTOP=GNOME \
    xdg-mime query filetype "$scratch/$file")
  [ "$type" = "application/x-zmc-setup" ] || fail "xdg-mime names $file '$type'"
done

# The installed program compares the bundled examples as the user guide says: the buffer is
# equal with source/drain swapping and not equal without it, and the miswired layout's
# fragmented nets are listed in the output file.
examples="$share/zmc64/examples"
compare() {
  local layout=$1 expected=$2 output status
  shift 2
  set +e
  output=$(cd "$scratch" && "$root/usr/bin/zmc64" "$examples/$layout" "$examples/inverter_schematic.sp" \
    -1 buf -2 buf "$@" 2>&1)
  status=$?
  set -e
  [ "$status" -eq 0 ] || fail "installed zmc64 on $layout $* exited with $status"
  grep -qF "$expected" <<<"$output" || fail "installed zmc64 on $layout $* did not say '$expected': $output"
}
compare inverter_layout.sp "Circuits are equal." -n f -o "$scratch/run.out"
compare inverter_layout.sp "Circuits are not equal."
compare miswired_layout.sp "Circuits are not equal." -n f -o "$scratch/miswired.out" -f F
grep -q "miswired_layout.sp IN .*connected to *2 M_nmos_G" "$scratch/miswired.out" ||
  fail "the miswired example's output lists no fragmented IN: $(cat "$scratch/miswired.out")"

# A model-list option without its list says so, and the run goes on; a run that cannot start
# writes its error on standard error, with -Q too, and ends with status 2.
compare inverter_layout.sp "Warning: The -mm option needs a model list" -n f -mm
set +e
errors=$(cd "$scratch" && "$root/usr/bin/zmc64" missing.sp "$examples/inverter_schematic.sp" -Q 2>&1 >/dev/null)
status=$?
set -e
[ "$status" -eq 2 ] || fail "installed zmc64 -Q on a missing netlist exited with $status"
[ "$errors" = "zmc64: Error: Can't open file missing.sp: No such file or directory" ] ||
  fail "installed zmc64 -Q on a missing netlist wrote '$errors' on standard error"

# A command-line run loads none of the toolkit's libraries, nor the window library; a window
# start loads that library from where the package put it (without a display it then says
# that it needs one).
loaded=$(cd "$scratch" && LD_DEBUG=files "$root/usr/bin/zmc64" "$examples/inverter_layout.sp" \
  "$examples/inverter_schematic.sp" -1 buf -2 buf -n f 2>&1 >/dev/null | grep -o 'file=[^ ]*' | sort -u)
grep -q 'file=libc\.so' <<<"$loaded" || fail "LD_DEBUG=files showed no loaded library: $loaded"
if grep -E 'file=(libwx|libgtk|libfontconfig|libzmc64-window)' <<<"$loaded"; then
  fail "a command-line run of the installed zmc64 loads window libraries"
fi
mkdir -p "$scratch/runtime"
chmod 700 "$scratch/runtime"
set +e
window=$(cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$scratch/runtime" \
  XDG_CONFIG_HOME="$scratch/runtime" "$root/usr/bin/zmc64" 2>&1)
status=$?
set -e
[ "$status" -eq 2 ] && grep -q "the window application needs a display" <<<"$window" ||
  fail "the installed zmc64 did not reach its window application (status $status): $window"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; package contents:" >&2
  dpkg-deb -c "$deb" >&2
  exit 1
fi
echo "package $(basename "$deb") checked"
