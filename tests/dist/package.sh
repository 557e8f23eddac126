#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages: built from a copy of the sources with
# dpkg-buildpackage, checked by lintian, licensed so a distribution may
# carry them, the program's package pulling in an OpenGL library and its data
# package, and their contents laid out as a packaged game's are. Skips (77)
# where packages cannot be built here.
set -u
source_dir=$1
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; [ -f "${work:-/nonexistent}/build.log" ] && tail -n 40 "$work/build.log"; exit 1; }

command -v dpkg-buildpackage >/dev/null || skip "dpkg-buildpackage is not installed (apt-get install dpkg-dev debhelper)"
command -v lintian >/dev/null || skip "lintian is not installed"
missing=$(cd "$source_dir" && dpkg-checkbuilddeps 2>&1) || skip "build dependencies missing: $missing"
git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1 || skip "the sources are not a git checkout, so what to package is unknown"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/orbiant3d"
# The tracked sources only: no build trees.
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$work/orbiant3d") ||
  fail "cannot copy the sources"
# A build tree left by the play command stays out of the source package.
mkdir -p "$work/orbiant3d/build/release/game"
echo left-over >"$work/orbiant3d/build/release/game/hiscore.dat"
(cd "$work/orbiant3d" && dpkg-buildpackage -us -uc -S -d >"$work/source.log" 2>&1) ||
  { cat "$work/source.log"; fail "the source package cannot be built"; }
dsc=$(ls "$work"/orbiant3d_*.dsc 2>/dev/null | head -n 1)
[ -n "$dsc" ] || fail "no source package was built"
tar -tf "$work"/orbiant3d_*.tar.* | grep -q '^orbiant3d[^/]*/build/' && fail "the source package holds the build tree"
# As root lintian first warns that it runs as root: that is not the package's.
report=$(lintian --pedantic --tag-display-limit 0 "$dsc" 2>&1 | grep -v 'running with root privileges is not recommended')
[ -z "$report" ] || fail "lintian on the source package: $report"
echo "source package: ok"
rm -rf "$work/orbiant3d/build"

(cd "$work/orbiant3d" && DEB_BUILD_OPTIONS="nocheck parallel=4" dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1) ||
  fail "dpkg-buildpackage failed"
deb=$(ls "$work"/orbiant3d_*.deb 2>/dev/null | head -n 1)
data=$(ls "$work"/orbiant3d-data_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no .deb was built"
[ -n "$data" ] || fail "no data package was built"
echo "built $(basename "$deb") and $(basename "$data")"

report=$(lintian --tag-display-limit 0 "$deb" "$data" 2>&1)
echo "$report"
errors=$(echo "$report" | grep '^E:')
[ -z "$errors" ] || fail "lintian: $errors"
echo "lintian: no errors"

version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
for need in libsdl2 libode libassimp libepoxy fonts-comic-neue libgl1 "orbiant3d-data (= $version)"; do
  echo "$depends" | grep -qF "$need" || fail "Depends lacks $need: $depends"
done
dpkg-deb -f "$deb" Recommends | grep -q 'libgl1-mesa-dri' || fail "the GL driver is not recommended"
[ "$(dpkg-deb -f "$data" Architecture)" = all ] || fail "the data package is not for all architectures"
[ "$(dpkg-deb -f "$data" Multi-Arch)" = foreign ] || fail "the data package is not Multi-Arch: foreign"
echo "depends: ok"

root=$work/root
dpkg-deb -x "$deb" "$root"
dpkg-deb -x "$data" "$root"
program_files=$(dpkg-deb -c "$deb")
data_files=$(dpkg-deb -c "$data")
for file in usr/games/orbiant3d usr/share/applications/io.github.orbiant3d.desktop \
  usr/share/metainfo/io.github.orbiant3d.metainfo.xml usr/share/man/man6/orbiant3d.6.gz \
  usr/share/mime/packages/orbiant3d-replay.xml \
  usr/share/icons/hicolor/48x48/apps/io.github.orbiant3d.png usr/share/icons/hicolor/256x256/apps/io.github.orbiant3d.png; do
  grep -q " \./$file\$" <<<"$program_files" || fail "the program's package has no /$file"
done
for file in usr/share/games/orbiant3d/x/bigship1_01.x usr/share/games/orbiant3d/x/hood/hood.x \
  usr/share/games/orbiant3d/tga/gmark.tga usr/share/games/orbiant3d/snd/; do
  grep -q " \./$file\$" <<<"$data_files" || fail "the data package has no /$file"
done
grep -q '/usr/share/games/' <<<"$program_files" && fail "the program's package holds data"
grep -qxF 'Exec="/usr/games/orbiant3d" %f' "$root/usr/share/applications/io.github.orbiant3d.desktop" ||
  fail "the menu entry does not start /usr/games/orbiant3d"
[ -x "$root/usr/games/orbiant3d" ] || fail "/usr/games/orbiant3d is not executable"
said=$("$root/usr/games/orbiant3d" --version) || fail "the packaged game does not run"
[ "$said" = "orbiant3d $version" ] || fail "--version says '$said'"
echo "contents: ok"

for package in "$deb" "$data"; do
  copyright=$root/usr/share/doc/$(dpkg-deb -f "$package" Package)/copyright
  [ -f "$copyright" ] || fail "no $copyright"
  grep -q '^License: GPL-3+$' "$copyright" || fail "$copyright does not license the package under the GPL 3 or later"
  grep -qi 'all rights reserved' "$copyright" && fail "$copyright reserves all rights"
done
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$root/usr/share/metainfo/io.github.orbiant3d.metainfo.xml" ||
  fail "the metainfo names another licence"
echo "licence: ok"
