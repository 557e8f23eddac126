#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two simulated minutes of autopilot play under valgrind's memcheck: no
# error and no leak. The argument is a test_robust built without the
# sanitizers; valgrind cannot run a sanitized one, so without an argument
# this builds a plain tree of its own (build/memcheck) first.
#   bash tests/robust/memcheck.sh [test_robust]
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
program=${1:-}
if [ -z "$program" ]; then
  tree=$ROOT/build/memcheck
  cmake -S "$ROOT" -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORB_SANITIZE=OFF -DORB_TESTS=ON >/dev/null
  cmake --build "$tree" -j "$(nproc)" --target test_robust
  program=$tree/tests/test_robust
fi
cd "$(dirname "$program")"
# Only the recording device runs here, so no GL driver is loaded; what SDL
# and fontconfig keep for the life of the process is still reachable at exit
# and is not counted as a leak. The suppressions name libraries only.
SDL_AUDIODRIVER=dummy valgrind --tool=memcheck --error-exitcode=1 \
  --leak-check=full --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect \
  --suppressions="$ROOT/tests/robust/memcheck.supp" \
  --track-origins=yes "$program" --gtest_filter=Play.TwoMinutesOfAutopilotPlay
echo "memcheck: no error, no leak"
