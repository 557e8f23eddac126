#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the game optimised and starts it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_packages "${PLAY_PACKAGES[@]}"
build_tree "$ROOT/build/release" -DCMAKE_BUILD_TYPE=Release
cd "$ROOT/build/release/game"
exec ./orbiant3d
