#!/usr/bin/env bash
# check-format.sh [--fix]: every C++ file of the tree follows .clang-format; --fix rewrites the
# ones that do not. The ctest "format" runs it without --fix.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tool=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$tool" ]; then
  echo "clang-format-14 is missing: run scripts/deps.sh" >&2
  exit 1
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | \
                       while read -r f; do [ -f "$f" ] && echo "$f"; done)
else
  mapfile -t files < <(find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$tool" -i
  exit 0
fi
bad=$(printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$tool" --dry-run 2>&1 | \
      sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: .*-Wclang-format-violations.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  echo "These files do not follow .clang-format (scripts/check-format.sh --fix mends them):"
  echo "$bad"
  exit 1
fi
echo "${#files[@]} C++ files follow .clang-format"
