#!/bin/sh
# Installs the Debian packages the build, the importer and the tests need.
# Safe to run again: apt-get skips what is already there.
set -eu
PACKAGES="cmake ninja-build g++ pkg-config git
libgtest-dev libgmock-dev libbenchmark-dev
libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libpng-dev libfontconfig-dev libunibreak-dev
libsqlite3-dev sqlite3 nlohmann-json3-dev libexpat1-dev zlib1g-dev libcurl4-openssl-dev libzstd-dev libzip-dev
libsword-dev sword-text-kjv unzip zip fonts-noto-cjk fonts-noto-core
nginx-light xvfb xauth xclip xdotool openbox wmctrl x11-apps netpbm libxtst-dev openssl ca-certificates
dpkg-dev file desktop-file-utils appstream gettext
clang clang-format clang-tidy libclang-rt-14-dev unicode-data libutf8proc-dev libicu-dev syncthing libdbus-1-dev dbus-daemon"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
