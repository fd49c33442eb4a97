#!/usr/bin/env bash
# configure.sh BUILD_DIR [cmake args...]: configures (once) and builds the project in BUILD_DIR;
# with TESSALY_BUILD_TARGETS="a b" only those targets (and what they need).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
cmake -S "$root" -B "$root/$dir" -G Ninja "$@" >/dev/null
# -l holds back new compile jobs while the machine is already busy (several builds at once).
targets=()
for target in ${TESSALY_BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$root/$dir" "${targets[@]}" -j "$(nproc)" -- -l "$(nproc)"
