#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A game played and ended with Escape exits with 0 under the leak checker of
# a sanitized build too: what the libraries keep for the life of the process
# is suppressed, and nothing of ours is left behind. (A build without the
# sanitizers passes it as any other start.)
set -u
source "$(dirname "${BASH_SOURCE[0]}")/screen.bash"
trap cleanup EXIT
own_display

make_folder "$1"
run_game ASAN_OPTIONS=detect_leaks=1
start_play
stop_game
grep -q "LeakSanitizer" game.err && fail "a leak was reported"
echo "clean exit: ok"
