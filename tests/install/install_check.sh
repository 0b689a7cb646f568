#!/bin/sh
# Installs a build into a scratch prefix and packages it as a Debian package, then runs the
# installed and the unpacked programs from outside the source and build trees, with nothing but
# the installed texts to find: install_check.sh BUILD_DIR
set -eu
build="$(cd "$1" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
# An empty home and no other install in the system data folders.
unset LECTIO_ASSETS LECTIO_PREFS XDG_CONFIG_HOME
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/data" XDG_DATA_DIRS="$tmp/no-system-data"
fail=0
expect() {  # what, pattern, command...
  what="$1"; pattern="$2"; shift 2
  if out="$("$@" 2>"$tmp/stderr")" && printf '%s\n' "$out" | grep -q -- "$pattern"; then
    echo "ok: $what"
  else
    echo "FAILED: $what: $out"; cat "$tmp/stderr"; fail=1
  fi
}

DESTDIR="$tmp/dest" cmake --install "$build" --prefix /usr/local >/dev/null
prefix="$tmp/dest/usr/local"
expect "installed reader finds its texts" '"loaded":true' "$prefix/bin/lectio" --headless --frames 600
expect "installed lectio-cli finds its texts" '"verses":[1-9]' "$prefix/bin/lectio-cli" info
# The interface strings are installed with the texts: the installed reader speaks German.
printf 'wait 300\ndump %s\n' "$tmp/de.json" > "$tmp/de.script"
expect "installed reader finds its interface strings" '"loaded":true' \
  "$prefix/bin/lectio" --headless --frames 600 --lang 15 --script "$tmp/de.script"
expect "installed reader shows German captions" 'Kapitel 1' cat "$tmp/de.json"
# The installed importer reads its installed config and writes into the user's data folder.
expect "installed lectio-pack imports into the user's folder" 'archives listed' \
  "$prefix/bin/lectio-pack" --only English --level 1
expect "the reader reads the user's import" '"loaded":true' "$prefix/bin/lectio" --headless --frames 600
[ -f "$XDG_DATA_HOME/lectio/AssetBundles/Linux/data_bible_english.lar" ] || { echo "FAILED: no import in $XDG_DATA_HOME"; fail=1; }
rm -rf "$XDG_DATA_HOME"
for program in lectio lectio-cli lectio-pack lectio-bundle-fetch; do
  [ -x "$prefix/bin/$program" ] || { echo "FAILED: $program not installed"; fail=1; }
  expect "man page of $program" "^\.TH" cat "$prefix/share/man/man1/$program.1"
done
expect "desktop entry" '' desktop-file-validate "$prefix/share/applications/org.lectio.Lectio.desktop"
expect "AppStream metadata" 'successful' appstreamcli validate --no-net "$prefix/share/metainfo/org.lectio.Lectio.metainfo.xml"
expect "icon" '<svg' cat "$prefix/share/icons/hicolor/scalable/apps/org.lectio.Lectio.svg"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/deb" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; exit 1; }
deb="$(ls "$tmp"/deb/lectio_*.deb)"
expect "package depends on the libraries it links" 'libsdl2-2.0-0' dpkg-deb -f "$deb" Depends
expect "package depends on the fonts" 'fonts-noto-cjk' dpkg-deb -f "$deb" Depends
expect "package holds the interface strings" 'share/lectio/locale/zh_TW.mo' dpkg-deb -c "$deb"
mkdir "$tmp/unpacked"
dpkg -x "$deb" "$tmp/unpacked"
expect "unpacked reader finds the packaged texts" '"loaded":true' "$tmp/unpacked/usr/bin/lectio" --headless --frames 600
exit $fail
