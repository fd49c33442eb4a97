#!/usr/bin/env bash
# tools/desktop/launcher-test.sh BUILD_DIR: the launcher (build/bin/tessaly-play) against ports
# another program holds, on free ports of its own. A taken game or API port: the launcher names
# the port, exits with 1 and opens no game. A taken WeChat stand-in port: a warning, and the game
# runs. Nothing taken: the game runs and the terminal stays quiet (no information lines).
set -euo pipefail
build=$1
tmp=$(mktemp -d)
holder=""
cleanup() { [ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$tmp"; true; }
trap cleanup EXIT
fail() { echo "launcher test: $*" >&2; exit 1; }

# Three ports nobody uses now, where no outgoing connection takes them meanwhile.
read -r game http https < <(python3 "$(dirname "$0")/freeports.py" 3)

hold() {
  # On every address, as the server binds, and with SO_REUSEADDR as servers have it: a connection
  # the launcher's port check left to the previous case's server lingers (TIME_WAIT) on that port
  # without holding it.
  python3 -c 'import socket, sys, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("", int(sys.argv[1]))); s.listen(); print("held", flush=True)
time.sleep(300)' "$1" >"$tmp/holder-$1.out" &
  holder=$!
  # A file of its own: the "held" of an earlier holder must not pass for this one's.
  until grep -q held "$tmp/holder-$1.out" 2>/dev/null; do
    kill -0 "$holder" 2>/dev/null || fail "could not hold port $1"
    sleep 0.01
  done
}
release() { kill "$holder"; wait "$holder" 2>/dev/null || true; holder=""; }

play() { # CASE: runs the launcher, output in $tmp/CASE.out and .err, exit code in $status
  status=0
  TESSALY_SERVER_PORTS="$game $http $https" TESSALY_SERVER_DATA=$tmp/data-$1 \
    "$build/bin/tessaly-play" --headless --frames 2 --writable-dir "$tmp/home-$1" \
    >"$tmp/$1.out" 2>"$tmp/$1.err" || status=$?
}

for taken in game http; do
  port=${!taken}
  hold "$port"
  play "$taken"
  release
  [ "$status" -eq 1 ] || fail "$taken port taken: exit $status, not 1"
  grep -q "port $port is in use by another program" "$tmp/$taken.err" ||
    fail "$taken port taken: the port is not named: $(cat "$tmp/$taken.err")"
  [ ! -e "$tmp/home-$taken" ] || fail "$taken port taken: the game was started"
done

hold "$https"
play https
release
[ "$status" -eq 0 ] || fail "https port taken: exit $status: $(cat "$tmp/https.err")"
grep -q "WeChat simulation is off" "$tmp/https.err" ||
  fail "https port taken: no warning: $(grep -v ALSA "$tmp/https.err"; cat "$tmp/data-https/server.log")"
[ -d "$tmp/home-https" ] || fail "https port taken: the game did not run"

play free
[ "$status" -eq 0 ] || fail "free ports: exit $status: $(cat "$tmp/free.err")"
[ ! -s "$tmp/free.out" ] || fail "free ports: the terminal got: $(cat "$tmp/free.out")"
! grep -E "\[info\]|ENGINE info|FILE: " "$tmp/free.err" || fail "free ports: information lines"
grep -rqs "application: content from" "$tmp/home-free/logs" || fail "free ports: the log lost lines"
echo "launcher: taken ports named, the WeChat port alone only warns, a quiet terminal"
