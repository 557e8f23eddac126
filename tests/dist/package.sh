#!/usr/bin/env bash
# The Debian package: built from a copy of the sources with
# dpkg-buildpackage, checked by lintian, and its contents laid out as a
# packaged game's are. Skips (77) where packages cannot be built here.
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
(cd "$work/orbiant3d" && DEB_BUILD_OPTIONS="nocheck parallel=4" dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1) ||
  fail "dpkg-buildpackage failed"
deb=$(ls "$work"/orbiant3d_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no .deb was built"
echo "built $(basename "$deb")"

report=$(lintian --tag-display-limit 0 "$deb" 2>&1)
echo "$report"
errors=$(echo "$report" | grep '^E:')
[ -z "$errors" ] || fail "lintian: $errors"
echo "lintian: no errors"

depends=$(dpkg-deb -f "$deb" Depends)
for need in libsdl2 libode libassimp libepoxy fonts-comic-neue; do
  echo "$depends" | grep -q "$need" || fail "Depends lacks $need: $depends"
done
echo "depends: ok"

root=$work/root
dpkg-deb -x "$deb" "$root"
for file in usr/games/orbiant3d usr/share/games/orbiant3d/x/bigship1_01.x usr/share/games/orbiant3d/x/hood/hood.x \
  usr/share/games/orbiant3d/tga/gmark.tga usr/share/games/orbiant3d/snd usr/share/applications/orbiant3d.desktop \
  usr/share/metainfo/io.github.orbiant3d.metainfo.xml usr/share/man/man6/orbiant3d.6.gz \
  usr/share/mime/packages/orbiant3d-replay.xml \
  usr/share/icons/hicolor/48x48/apps/orbiant3d.png usr/share/icons/hicolor/256x256/apps/orbiant3d.png; do
  [ -e "$root/$file" ] || fail "the package has no /$file"
done
[ -x "$root/usr/games/orbiant3d" ] || fail "/usr/games/orbiant3d is not executable"
version=$("$root/usr/games/orbiant3d" --version) || fail "the packaged game does not run"
[ "$version" = "orbiant3d $(dpkg-deb -f "$deb" Version)" ] || fail "--version says '$version'"
echo "contents: ok"
