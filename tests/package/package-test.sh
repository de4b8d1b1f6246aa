#!/usr/bin/env bash
# Builds the Debian package of the build folder given, unpacks it into a temporary root
# (dpkg -x) and checks what a user gets: the files in their places, a desktop entry that
# desktop-file-validate accepts, a setup file type that the desktop's MIME look-up finds by
# name and by content, maintainer scripts that refresh the desktop's caches, runtime
# dependencies on Debian's packages, and an installed zmc64 that compares the bundled
# example.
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

for file in usr/bin/zmc64 usr/share/applications/zmc64.desktop usr/share/mime/packages/zmc64.xml \
  usr/share/icons/hicolor/scalable/apps/zmc64.svg usr/share/doc/zmc64/README.md \
  usr/share/doc/zmc64/examples/inverter_layout.sp usr/share/doc/zmc64/examples/inverter_schematic.sp \
  usr/share/doc/zmc64/examples/inverter.vdb; do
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

desktop-file-validate "$share/applications/zmc64.desktop" || fail "desktop-file-validate"
grep -q '^MimeType=application/x-zmc-setup;$' "$share/applications/zmc64.desktop" || fail "desktop entry MimeType"

# The MIME database of the temporary root alone: a setup is known by its name and, renamed,
# by its KRF header.
XDG_DATA_DIRS="$share" update-mime-database "$share/mime"
cp "$share/doc/zmc64/examples/inverter.vdb" "$scratch/saved.vdb"
cp "$share/doc/zmc64/examples/inverter.vdb" "$scratch/saved-without-extension"
cp "$share/doc/zmc64/examples/inverter.vdb" "$scratch/saved.VDO"
mkdir -p "$scratch/data-home"
for file in saved.vdb saved-without-extension saved.VDO; do
  type=$(XDG_DATA_DIRS="$share" XDG_DATA_HOME="$scratch/data-home" XDG_CURRENT_DESKTOP=GNOME \
    xdg-mime query filetype "$scratch/$file")
  [ "$type" = "application/x-zmc-setup" ] || fail "xdg-mime names $file '$type'"
done

# The installed program compares the bundled example.
examples="$share/doc/zmc64/examples"
set +e
output=$(cd "$scratch" && "$root/usr/bin/zmc64" "$examples/inverter_layout.sp" "$examples/inverter_schematic.sp" \
  -1 buf -2 buf -n f -o "$scratch/run.out" 2>&1)
status=$?
set -e
[ "$status" -eq 0 ] || fail "installed zmc64 exited with $status"
grep -q "Circuits are equal." <<<"$output" || fail "installed zmc64 did not find the example equal: $output"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; package contents:" >&2
  dpkg-deb -c "$deb" >&2
  exit 1
fi
echo "package $(basename "$deb") checked"
