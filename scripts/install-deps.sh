#!/usr/bin/env bash
# Installs the Debian packages that building and testing zmc64 need.
# Idempotent: apt-get runs only when a package is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build make python3
  libgtest-dev libgmock-dev libbenchmark-dev libboost-dev
  locales
  # the window application (wxWidgets 3.2 on GTK 3, the desktop theme's icons) and its
  # window tests under a virtual X server
  libwxgtk3.2-dev libx11-dev adwaita-icon-theme xvfb xauth
  # the fuzz targets (scripts/fuzz.sh): clang with libFuzzer and the sanitizer runtimes.
  clang-14 libfuzzer-14-dev libclang-rt-14-dev
  # the translation catalogs (msgfmt, msgmerge) and the faces the text styles' default names
  # resolve to through fontconfig ("Courier New" to Liberation Mono, else DejaVu Sans Mono)
  gettext libfontconfig-dev fonts-liberation fonts-dejavu-core
  # the format check of CI (scripts/check-format.sh)
  clang-format
  # the help documents, made from Markdown at build time, and the manual page's viewer
  python3-markdown man-db
  # the package test: dpkg-shlibdeps for the package's dependencies, lintian, the desktop
  # entry's and the software-centre data's checks, the MIME database and the desktop's MIME
  # look-up (xdg-mime through gio)
  dpkg-dev lintian desktop-file-utils appstream shared-mime-info xdg-utils libglib2.0-bin
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A comma-decimal locale lets the tests prove that no number is read or printed
# through the process locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  "${sudo_cmd[@]}" localedef -i de_DE -c -f UTF-8 de_DE.UTF-8 || echo "Note: could not generate de_DE.UTF-8; locale tests will be skipped"
fi
