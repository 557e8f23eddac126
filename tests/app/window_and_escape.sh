#!/usr/bin/env bash
# Starts the real game under X: the window carries the title, a second start
# is refused while the first runs, and Escape ends the first with exit code 0.
set -u
game=$1
title="O R B I A N T   3 D"
folder=$(mktemp -d)
pid=""
second_pid=""
trap 'kill $pid $second_pid 2>/dev/null; rm -rf "$folder"' EXIT
cp -r "$(dirname "$game")"/. "$folder"/
cd "$folder"

./orbiant3d 2>first.err &
pid=$!
window=$(timeout 30 xdotool search --sync --name "^${title}\$" | head -n 1)
[ -n "$window" ] || { echo "no window titled '$title'"; cat first.err; exit 1; }
[ "$(xdotool getwindowname "$window")" = "$title" ] || { echo "wrong title"; exit 1; }

# The refusal is a message box with one OK button: Return dismisses it.
./orbiant3d >second.out 2>second.err &
second_pid=$!
for _ in $(seq 1 100); do
  grep -q "A game is already in progress" second.err && break
  sleep 0.1
done
grep -q "A game is already in progress" second.err || { echo "no refusal message"; cat second.err; exit 1; }
box=""
for _ in $(seq 1 100); do
  # The box's name is a UTF-8 string, which xdotool's name search skips.
  box=$(xwininfo -root -tree | grep -F "\"$title\"" | awk '{print $1}' |
    while read -r id; do [ $((id)) -ne "$window" ] && echo "$id"; done | head -n 1)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || { echo "no message box shown"; exit 1; }
timeout 10 xdotool windowfocus "$box"
timeout 10 xdotool key Return
timeout 10 tail --pid="$second_pid" -f /dev/null || { echo "the message box did not close"; exit 1; }
wait "$second_pid"
second=$?
[ $second -eq 0 ] || { echo "second start exited $second"; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "the first game did not survive the second start"; exit 1; }

# No window manager runs under Xvfb: give the window the focus directly and
# type through XTEST, as a keyboard would.
timeout 10 xdotool windowfocus "$window"
# Escape, held as a hand holds it: a key pressed and released within one
# pass of the game's loop is not seen, and under software GL a pass is a
# long frame. Back in front, the game first catches up the steps of the time
# it waited, in one pass as long as that takes: press again until then.
for _ in $(seq 1 10); do
  timeout 10 xdotool keydown Escape
  sleep 0.15
  timeout 10 xdotool keyup Escape
  for _ in $(seq 1 10); do
    kill -0 "$pid" 2>/dev/null || break 2
    sleep 0.1
  done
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
