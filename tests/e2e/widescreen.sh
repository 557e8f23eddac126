#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The picture fills screens of three shapes, HUD at its edges, and F12
# saves it: the PNG has the screen's size, lands in the pictures folder
# user-dirs.dirs names, and the game says so. Alt+Enter and F11 switch
# between a window and the full screen at once, and the game goes on.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/screen.bash"
trap cleanup EXIT

home=$(mktemp -d)
game=$1

# The player's folders: user-dirs.dirs puts the pictures in ~/Shots.
mkdir -p "$home/config"
printf '# written by xdg-user-dirs-update\nXDG_PICTURES_DIR="$HOME/Shots"\n' >"$home/config/user-dirs.dirs"
shots="$home/Shots/orbiant3d"

# shot <count before>: presses F12 until a new screenshot is there; its
# path in $shot.
shot() {
  local before=$1
  for _ in 1 2 3; do
    timeout 10 xdotool windowfocus "$window"
    press F12
    for _ in $(seq 1 100); do
      if [ "$(find "$shots" -name '*.png' 2>/dev/null | wc -l)" -gt "$before" ]; then
        shot=$(find "$shots" -name '*.png' -newer "$home/config/user-dirs.dirs" -printf '%T@ %p\n' |
          sort -n | tail -n 1 | cut -d' ' -f2-)
        # Written in full: it decodes without a warning, and grows no more.
        local bytes
        bytes=$(stat -c %s "$shot")
        sleep 0.2
        [ "$(stat -c %s "$shot")" = "$bytes" ] && convert -regard-warnings "$shot" null: 2>/dev/null && return
      fi
      sleep 0.1
    done
  done
  fail "F12 saved no screenshot in $shots"
}

# size_is <file> <WxH>
size_is() {
  local size
  size=$(identify -format '%wx%h' "$1")
  [ "$size" = "$2" ] || fail "$1 is $size, not $2"
}

# share <file> <x> <y> <w> <h> <fx test>: the fraction (0..1) of that
# rectangle of the file that passes the test.
share() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -fx "$6" -format '%[fx:mean]' info:
}

# window_size_is <WxH>: waits until the game's window has that size.
window_size_is() {
  local size=""
  for _ in $(seq 1 300); do
    size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
    [ "$size" = "$1" ] && return
    sleep 0.1
  done
  fail "the window is $size, not $1"
}

# end_display: the game's folder and X server of one screen go.
end_display() {
  kill "$own_server" 2>/dev/null
  wait "$own_server" 2>/dev/null
  rm -rf "$folder"
  own_server=""
  folder=""
}

BLACK='r<0.03&&g<0.03&&b<0.03'
count_before=0
for screen in 1920x1080 2560x1080 1280x1024; do
  own_display "$screen"
  make_folder "$game"
  run_game HOME="$home" XDG_CONFIG_HOME="$home/config"
  shot $count_before
  count_before=$((count_before + 1))
  size_is "$shot" "$screen"
  w=${screen%x*}
  h=${screen#*x}
  s=$(awk -v h="$h" 'BEGIN {print h / 768}')
  # No bars: the outer columns show the world, not black.
  for x in 0 $((w - 8)); do
    black=$(share "$shot" "$x" 0 8 "$h" "$BLACK")
    awk -v b="$black" 'BEGIN {exit !(b < 0.5)}' || fail "$screen: a black bar at x = $x ($black black)"
  done
  # The score at the left edge and the fuel at the right edge of the
  # picture, however wide it is.
  score=$(share "$shot" 0 0 "$(awk -v s="$s" 'BEGIN {print int(100 * s)}')" "$(awk -v s="$s" 'BEGIN {print int(15 * s)}')" "$WHITE")
  awk -v f="$score" 'BEGIN {exit !(f > 0.02)}' || fail "$screen: no score at the left edge"
  fuel_x=$(awk -v w="$w" -v s="$s" 'BEGIN {print int(w - 90 * s)}')
  fuel=$(share "$shot" "$fuel_x" "$(awk -v s="$s" 'BEGIN {print int(15 * s)}')" "$(awk -v s="$s" 'BEGIN {print int(90 * s)}')" "$(awk -v s="$s" 'BEGIN {print int(15 * s)}')" "$GREEN_CORE")
  awk -v f="$fuel" 'BEGIN {exit !(f > 0.02)}' || fail "$screen: no fuel at the right edge"
  echo "$screen: filled, HUD at the edges: ok"
  [ "$screen" = 1280x1024 ] || {
    stop_game
    end_display
    continue
  }

  # The notice shows over the picture for two seconds after the next one.
  timeout 10 xdotool windowfocus "$window"
  press F12
  notice=""
  for _ in $(seq 1 100); do
    grab notice.png 312 664 400 22
    [ "$(count notice.png "$WHITE")" -gt 30 ] && notice=yes && break
    sleep 0.1
  done
  [ -n "$notice" ] || fail "no SCREENSHOT SAVED notice"
  echo "F12 says it saved the screenshot: ok"
  count_before=$((count_before + 1))

  timeout 10 xdotool key alt+Return
  window_size_is 1024x768
  shot $count_before
  count_before=$((count_before + 1))
  size_is "$shot" 1024x768
  echo "Alt+Enter makes a 1024 x 768 window, and the game draws on: ok"
  timeout 10 xdotool windowfocus "$window"
  press F11
  window_size_is 1280x1024
  shot $count_before
  size_is "$shot" 1280x1024
  echo "F11 makes it full screen again, and the game draws on: ok"
  stop_game
done

# Never written over: every screenshot has a name of its own.
[ "$(find "$shots" -name '*.png' | wc -l)" -eq 6 ] || fail "screenshots were written over: $(ls "$shots")"
rm -rf "$home"
