#!/usr/bin/env bash
# cmake/InstallTest.sh CMAKE BUILD_DIR: installs the build into a temporary prefix and runs the
# installed game from an unrelated folder, headless, to the login screen. The screenshot stays
# in BUILD_DIR/install-test/ for a person to look at.
set -euo pipefail
cmake=$1 build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
fail() { echo "install test: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" || fail "cmake --install failed"
for file in bin/tessaly bin/tessaly-server bin/tessaly-play share/tessaly/config.json \
    share/tessaly/LoginScene.csb share/tessaly/login/logo.png share/tessaly/room/mahjong.plist \
    share/applications/tessaly.desktop share/icons/hicolor/256x256/apps/tessaly.png; do
  [ -s "$prefix/$file" ] || fail "$file is not installed"
done
grep -qx "Exec=\"$prefix/bin/tessaly-play\"" "$prefix/share/applications/tessaly.desktop" ||
  fail "the menu entry does not start $prefix/bin/tessaly-play"
grep -qx "Icon=tessaly" "$prefix/share/applications/tessaly.desktop" || fail "no icon in the entry"

# From a folder that has nothing to do with the build, nor with the sources.
mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
shots=$build/install-test
mkdir -p "$shots"
rm -f "$shots/login.png"
"$prefix/bin/tessaly" --headless --frames 240 --screenshot "$shots/login.png" \
  --writable-dir "$tmp/home" || fail "the installed game exited with $?"
[ -s "$shots/login.png" ] || fail "no screenshot"
! grep -rh "file not found\|cannot open" "$tmp/home" || fail "the installed game missed files"
grep -rqF "$prefix/share/tessaly/" "$tmp/home" || fail "the log does not show the installed content"
# The launcher of the menu entry: the server beside the game, stopped when the game ends. On
# ports of its own, so that another server on the machine's usual ports changes nothing here.
ports=$(python3 "$(dirname "$0")/../tools/desktop/freeports.py" 3)
TESSALY_SERVER_PORTS=$ports TESSALY_SERVER_DATA=$tmp/server "$prefix/bin/tessaly-play" \
  --verbose --help >"$tmp/play.out" || fail "the launcher exited with $?"
grep -q -- "--headless" "$tmp/play.out" || fail "the launcher did not run the game"
grep -q "Local server running" "$tmp/play.out" || fail "the launcher started no server"
[ -s "$tmp/server/tls/server-cert.pem" ] || fail "the launcher's server did not start"
echo "installed to $prefix; login screen in $shots/login.png"
