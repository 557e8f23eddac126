#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry, the AppStream metainfo and the manual pass their
# validators, the entry, the metainfo and the icons share one id, and every
# icon is a PNG of its folder's size that shows the ship on a transparent
# ground.
set -u
source_dir=$1
icons=$2
fail() { echo "FAIL: $*"; exit 1; }
id=io.github.orbiant3d

entry=$(mktemp --suffix=.desktop)
trap 'rm -f "$entry"' EXIT
sed 's#@ORB_EXEC@#/usr/games/orbiant3d#' "$source_dir/dist/$id.desktop.in" >"$entry"
grep -qx 'SingleMainWindow=true' "$entry" || fail "the entry does not say it has one window"
# desktop-file-utils 0.26 (Debian 12) predates the entry format's version
# 1.5, which added SingleMainWindow, and calls the key unknown.
sed -i '/^SingleMainWindow=/d' "$entry"
desktop-file-validate "$entry" || fail "desktop entry"
grep -qx 'Categories=Game;ArcadeGame;' "$entry" || fail "categories"
grep -qx "Icon=$id" "$entry" || fail "the entry's icon is not $id"
appstreamcli validate --no-net "$source_dir/dist/$id.metainfo.xml" || fail "metainfo"
grep -q "<id>$id</id>" "$source_dir/dist/$id.metainfo.xml" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$source_dir/dist/$id.metainfo.xml" ||
  fail "the metainfo does not launch $id.desktop"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$source_dir/dist/orbiant3d.6" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "manual page: $warnings"
echo "validators: ok"

for size in 16 22 24 32 48 64 128 256; do
  icon=$icons/${size}x${size}/orbiant3d.png
  [ -f "$icon" ] || fail "no $icon"
  dimensions=$(identify -format '%w %h' "$icon") || fail "$icon is no image"
  [ "$dimensions" = "$size $size" ] || fail "$icon is $dimensions"
  # Opaque ship, transparent corners: the share of opaque pixels.
  opaque=$(convert "$icon" -alpha extract -format '%[fx:mean]' info:)
  awk -v o="$opaque" 'BEGIN { exit !(o > 0.1 && o < 0.7) }' || fail "$icon is $opaque opaque"
  corner=$(convert "$icon" -alpha extract -crop 1x1+0+0 -format '%[fx:mean]' info:)
  [ "$corner" = 0 ] || fail "$icon has an opaque corner"
done
echo "icons: ok"
