#!/usr/bin/env bash
# configure.sh BUILD_DIR [cmake args...]: configures (once) and builds the project in BUILD_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
cmake -S "$root" -B "$root/$dir" -G Ninja "$@" >/dev/null
# -l holds back new compile jobs while the machine is already busy (several builds at once).
cmake --build "$root/$dir" -j "$(nproc)" -- -l "$(nproc)"
