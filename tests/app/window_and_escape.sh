#!/usr/bin/env bash
# Starts the real game under X: the window carries the title, a second start
# is refused while the first runs, and Escape ends the first with exit code 0.
set -u
game=$1
title="O R B I A N T   3 D"
folder=$(mktemp -d)
pid=""
second_pid=""
# The message box runs in a child of the refused start; end it too.
trap 'for p in $second_pid $pid; do pkill -P "$p"; kill "$p"; done 2>/dev/null; rm -rf "$folder"' EXIT
cp -r "$(dirname "$game")"/. "$folder"/
cd "$folder"

./orbiant3d 2>first.err &
pid=$!
window=$(timeout 30 xdotool search --sync --name "^${title}\$" | head -n 1)
[ -n "$window" ] || { echo "no window titled '$title'"; cat first.err; exit 1; }
[ "$(xdotool getwindowname "$window")" = "$title" ] || { echo "wrong title"; exit 1; }

# The refusal is a modal message box (and a line on stderr). The first game
# holds the pointer, so the second is started without a display to show it
# on: it must still refuse, say why and end with 0.
env -u DISPLAY SDL_VIDEODRIVER=dummy timeout 60 ./orbiant3d >second.out 2>second.err &
second_pid=$!
wait "$second_pid"
second=$?
[ $second -eq 0 ] || { echo "second start exited $second"; cat second.err; exit 1; }
grep -q "A game is already in progress" second.err || { echo "no refusal message"; cat second.err; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "the first game did not survive the second start"; exit 1; }

# No window manager runs under Xvfb: give the window the focus directly and
# type through XTEST, as a keyboard would.
# A key pressed and released within one pass of the message loop is not
# seen at all, so hold it as a hand does.
# SDL reconciles the keyboard state when the focus arrives, so the key
# waits a moment after it.
# The game reads no keys while it is still building its world, so press
# again until it has gone.
# Other tests open windows on the same display and may take the focus.
for _ in $(seq 1 30); do
  kill -0 "$pid" 2>/dev/null || break
  timeout 10 xdotool windowfocus "$window" 2>/dev/null
  sleep 1
  timeout 10 xdotool keydown Escape
  sleep 0.3
  timeout 10 xdotool keyup Escape
  sleep 1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "Escape did not end the game"
  exit 1
fi
wait "$pid"
status=$?
[ $status -eq 0 ] || { echo "exit code $status"; cat first.err; exit 1; }
[ ! -e debuglog.txt ] || { echo "debuglog.txt left behind"; exit 1; }
echo "window, single instance and Escape: ok"
