#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Parlune need.
# Packages already present are left alone, so a prepared machine pays nothing.
set -euo pipefail

build=(cmake ninja-build g++ pkg-config qt6-base-dev libjpeg62-turbo-dev libsqlite3-dev sqlite3 xdg-utils
       libx11-dev libxss-dev libxtst-dev libxrandr-dev libglib2.0-dev libgtest-dev libspdlog-dev
       libfreetype-dev libfontconfig-dev libharfbuzz-dev libfribidi-dev fontconfig fonts-liberation2
       fonts-dejavu-core)
tests=(xvfb xdotool x11-utils clang libclang-rt-14-dev imagemagick python3-pil
       libtiff-tools netpbm libjpeg-turbo-progs desktop-file-utils
       x11-xserver-utils dbus-daemon libglib2.0-bin gsettings-desktop-schemas cinnamon-desktop-data
       mate-desktop-common xfconf libxfconf-0-3)

wanted=("${build[@]}")
[ "${1:-}" = "--tests" ] && wanted+=("${tests[@]}")

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
