#!/usr/bin/env bash
# table-window.sh BUILD_DIR: the table in a real window on a virtual display (Xvfb), driven by
# mouse clicks (xdotool): a guest logs in, creates a room and readies against the bots, then
# lets his clock run out. It checks in the server's log that the server played for the seat
# and gave it back on a click of its "托管" mark, and leaves pictures in BUILD_DIR/window/ of
# the seat marked "托管", the win on the table, its result and the last table with "准备".
# Exits 77 (skipped) without Xvfb or xdotool.
set -uo pipefail
build=$(cd "$1" && pwd)
out=$build/window
here=$(cd "$(dirname "$0")" && pwd)
# The screen reader and the free ports of the desktop checks.
desktop=$here/../desktop
command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xwd >/dev/null ||
  { echo "no Xvfb, xdotool or xwd: skipped"; exit 77; }
rm -rf "$out"; mkdir -p "$out"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done; true; }
trap cleanup EXIT

# A display Xvfb chooses itself (a number looked for here could be taken before Xvfb starts on
# it, by another virtual display of the suite) and three free ports.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
[ -s "$out/display" ] || { echo "Xvfb started no display"; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$out/display")"
read -r game http https < <(python3 "$desktop/freeports.py" 3)
"$build/bin/tessaly-server" --data "$out/server" --port "$game" --http-port "$http" \
  --https-port "$https" --bind 127.0.0.1 --seed 7 --bot-delay-ms 300 --fill-bots-after-s 0 \
  --auto-play-after-s 4 --log-level debug 2>"$out/server.log" & pids+=($!)

# Waits until the command succeeds (a tenth of a second between tries, at most $1 s).
until_true() {
  local n=$(( $1 * 10 )); shift
  for _ in $(seq "$n"); do "$@" && return 0; sleep 0.1; done
  echo "gave up waiting for: $*"; return 1
}
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$game") 2>/dev/null; }
until_true 20 listening || exit 1
"$build/bin/tessaly" --writable-dir "$out/client" --host 127.0.0.1 --port "$game" \
  --api-base "http://127.0.0.1:$http/api" >"$out/client.log" 2>&1 & pids+=($!)
window=""
find_window() { window=$(xdotool search --onlyvisible --name Tessaly 2>/dev/null | head -1); [ -n "$window" ]; }
until_true 30 find_window || exit 1
# Design coordinates (1280 x 720, origin at the bottom left) to a click in the window.
# A press and a release apart, as a hand gives them (SDL reads the two as one touch).
click() {
  xdotool mousemove --window "$window" --sync "$1" $(( 720 - $2 ))
  sleep 0.1; xdotool mousedown 1; sleep 0.1; xdotool mouseup 1
}
shot() { python3 "$desktop/xscreen.py" png "$out/$1.png"; }
logged() { grep -q "$1" "$out/server.log"; }
# The client's own log files keep every line, the terminal only some.
client_logged() { cat "$out/client.log" "$out/client/logs/"*.log 2>/dev/null | grep -c "$1"; }
# Waits until the client has logged the line once more than $2 times.
client_again() { [ "$(client_logged "$1")" -gt "$2" ]; }
dialogs() { client_logged "m_dialogQueue is not empty"; }

# What the screen shows at one point (from the top left): "gold" (the guest button, the 托管
# mark) or "green" (the create and ready buttons). Clicks wait for what they press to show.
screen_is() {
  read -r r g b < <(python3 "$desktop/xscreen.py" pixel "$1" "$2") || return 1
  case $3 in
    gold) [ "$r" -gt 200 ] && [ "$g" -gt 140 ] && [ "$b" -lt 140 ] ;;
    green) [ "$g" -gt 140 ] && [ "$r" -lt 140 ] && [ "$b" -lt 170 ] && [ "$g" -gt "$b" ] ;;
  esac
}
until_true 60 screen_is 640 430 gold || exit 1
shot login
click 640 256                      # 游客登录
until_true 30 logged "API Announcement" || exit 1
until_true 30 screen_is 420 300 gold || exit 1
shot hall
# The dialog slides in with an overshoot: its button passes under the click point and away
# again before it rests, so the click waits for the dialog to say it is in place.
placed=$(client_logged "room dialog in place")
click 420 340                      # 创建房间
until_true 30 client_again "room dialog in place" "$placed" || exit 1
until_true 30 screen_is 560 540 green || exit 1
click 640 190                      # the dialog's 创建房间
until_true 20 logged "takes seat" || exit 1
until_true 20 logged "filled with bots" || exit 1
until_true 30 screen_is 560 400 green || exit 1
sleep 0.3
click 640 340                      # 准备
until_true 20 logged "round 1 starts" || exit 1
until_true 30 logged "let its time run out" || exit 1
until_true 30 screen_is 80 506 gold || exit 1
shot table-auto-play
click 80 214                       # 托管, on the local portrait: the seat back
until_true 20 logged "seat 0 plays again" || exit 1
# Silent again: played for again, to the round's end.
runs_out_again() { [ "$(grep -c "let its time run out" "$out/server.log")" -gt 1 ]; }
until_true 30 runs_out_again || exit 1
until_true 240 logged "round 1 over" || exit 1
# Pictures only from here: what is checked is in the server's log.
sleep 0.7; shot table-win-on-table
until_true 10 client_again "m_dialogQueue is not empty" "$(dialogs)" || true
sleep 0.4; shot table-round-result
click 470 92                       # 关闭
sleep 0.5; shot table-last-table
echo "the server played for the idle seat and gave it back; pictures in $out"
