#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the game needs (and, with --test, what the tests
# need), configures and builds. Sourced by play.sh and test.sh.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

PLAY_PACKAGES=(cmake g++ pkg-config zlib1g-dev libode-dev libsdl2-dev libepoxy-dev libsdl2-image-dev
  libassimp-dev libsdl2-ttf-dev libfontconfig-dev fonts-comic-neue libsdl2-mixer-dev libgl1-mesa-dri)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev libx11-dev xvfb xauth xdotool x11-utils imagemagick
  valgrind build-essential dpkg-dev debhelper lintian desktop-file-utils appstream man-db)

missing_packages() {
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || echo "$package"
  done
}

install_packages() {
  local missing
  mapfile -t missing < <(missing_packages "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "These packages are missing. Install them, then run this command again:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# build_tree <folder> <cmake options...>
build_tree() {
  local folder=$1
  shift
  cmake -S "$ROOT" -B "$folder" "$@"
  cmake --build "$folder" -j "$(nproc)"
}
