# SPDX-License-Identifier: GPL-3.0-or-later
# start_xvfb <WxH>: starts an X server of this script's own; sets $server
# (its process) and $server_display (":N"). Sourced, not run.
#
# The number is chosen by hand, not with -displayfd: such a server takes no
# lock, so servers started in other network namespaces (each test run under
# `unshare -n` gets one) all come up as the same lowest number, and then
# share the keymap file the X server compiles under that number, which one
# of them reads while another writes it and dies of ("Failed to compile
# keymap"), at the start or at the reset after its last client left. A
# number given by hand is locked in /tmp, which every namespace sees; a
# server that lost the number to another one started at the same time
# fails at once, and the next number is tried. Numbers from 200 on stay
# clear of those xvfb-run picks. ORB_TEST_FONT_PATH hands the server X core
# fonts where the system has none, to try the message box that needs them.
start_xvfb() {
  local number=200
  for _ in $(seq 1 50); do
    while [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
    Xvfb ":$number" -screen 0 "$1x24" -nolisten tcp \
      ${ORB_TEST_FONT_PATH:+-fp "$ORB_TEST_FONT_PATH"} 2>/dev/null &
    server=$!
    # A loaded machine can take many seconds to bring it up.
    for _ in $(seq 1 600); do
      kill -0 "$server" 2>/dev/null || break
      if [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$number-lock")" = "$server" ] &&
        timeout 10 xdpyinfo -display ":$number" >/dev/null 2>&1; then
        server_display=":$number"
        return 0
      fi
      sleep 0.1
    done
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    number=$((number + 1))
  done
  return 1
}
