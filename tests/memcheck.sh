#!/usr/bin/env bash
# Two simulated minutes of autopilot play under valgrind's memcheck: no
# error and no leak. Valgrind cannot run the sanitizer build the test
# command makes, so this builds its own plain tree (build/memcheck) and is
# run by hand; it takes several minutes.
#   bash tests/memcheck.sh
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TREE=$ROOT/build/memcheck
cmake -S "$ROOT" -B "$TREE" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORB_TESTS=ON >/dev/null
cmake --build "$TREE" -j "$(nproc)" --target test_robust
cd "$TREE/tests"
# Only the recording device runs here, so no GL driver is loaded; what SDL
# and fontconfig keep for the life of the process is still reachable at exit
# and is not counted as a leak.
SDL_AUDIODRIVER=dummy valgrind --tool=memcheck --error-exitcode=1 \
  --leak-check=full --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect \
  --track-origins=yes ./test_robust --gtest_filter=Play.TwoMinutesOfAutopilotPlay
echo "memcheck: no error, no leak"
