#!/usr/bin/env bash
# Starts the real game under X: the window carries the title, a second start
# on the same desktop is refused while the first runs, one on another desktop
# is not, and a tap of Escape ends the first with exit code 0.
set -u
game=$1
title="O R B I A N T   3 D"
folder=$(mktemp -d)
pid=""
second_pid=""
other_pid=""
other_server=""
# The message box runs in a child of the refused start; end it too.
trap 'for p in $other_pid $second_pid $pid $other_server; do pkill -P "$p"; kill "$p"; done 2>/dev/null; rm -rf "$folder"' EXIT
cp -r "$(dirname "$game")"/. "$folder"/
cd "$folder"

./orbiant3d 2>first.err &
pid=$!
window=$(timeout 30 xdotool search --sync --name "^${title}\$" | head -n 1)
[ -n "$window" ] || { echo "no window titled '$title'"; cat first.err; exit 1; }
[ "$(xdotool getwindowname "$window")" = "$title" ] || { echo "wrong title"; exit 1; }

# A second start on this desktop says why on stderr and in a message box,
# and ends with 0 once the box is answered.
timeout 60 ./orbiant3d >second.out 2>second.err &
second_pid=$!
for _ in $(seq 1 300); do
  grep -q "A game is already in progress" second.err && break
  kill -0 "$second_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q "A game is already in progress" second.err || { echo "no refusal message"; cat second.err; exit 1; }
for _ in $(seq 1 100); do
  kill -0 "$second_pid" 2>/dev/null || break
  for box in $(xdotool search --name "^${title}\$" 2>/dev/null); do
    [ "$box" = "$window" ] || timeout 10 xdotool key --window "$box" Return 2>/dev/null
  done
  sleep 0.2
done
wait "$second_pid"
second=$?
[ $second -eq 0 ] || { echo "second start exited $second"; cat second.err; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "the first game did not survive the second start"; exit 1; }

# A start on another desktop (an X server of its own) is a game of its own.
exec 3> display.txt
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null &
other_server=$!
exec 3>&-
for _ in $(seq 1 100); do
  [ -s display.txt ] && break
  sleep 0.1
done
[ -s display.txt ] || { echo "no second X server"; exit 1; }
other=":$(cat display.txt)"
DISPLAY=$other ./orbiant3d 2>other.err &
other_pid=$!
DISPLAY=$other timeout 60 xdotool search --sync --name "^${title}\$" >/dev/null ||
  { echo "a start on another desktop was refused"; cat other.err; exit 1; }
# SDL turns SIGTERM into a quit request.
kill -TERM "$other_pid"
wait "$other_pid"
status=$?
[ $status -eq 0 ] || { echo "the game on the other desktop exited $status"; cat other.err; exit 1; }
other_pid=""

# No window manager runs under Xvfb: give the window the focus directly and
# tap Escape through XTEST, down and up at once: a press shorter than a
# frame still counts.
# SDL reconciles the keyboard state when the focus arrives, so the key
# waits a moment after it.
# The game reads no keys while it is still building its world, so tap
# again until it has gone.
for _ in $(seq 1 30); do
  kill -0 "$pid" 2>/dev/null || break
  timeout 10 xdotool windowfocus "$window" 2>/dev/null
  sleep 1
  timeout 10 xdotool key --delay 0 Escape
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
echo "window, single instance per desktop and a tap of Escape: ok"
