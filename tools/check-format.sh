#!/usr/bin/env bash
# Checks that every C and C++ source of the tree is formatted as .clang-format
# says; with --fix, formats them in place instead.
# Usage: tools/check-format.sh [--fix]
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
mapfile -t FILES < <(git ls-files '*.c' '*.cpp' '*.h')

if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${FILES[@]}"
  exit 0
fi

unformatted=()
for file in "${FILES[@]}"; do
  if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
    unformatted+=("$file")
  fi
done
if [ "${#unformatted[@]}" -ne 0 ]; then
  echo "not formatted as .clang-format says:"
  printf '  %s\n' "${unformatted[@]}"
  echo "fix with: tools/check-format.sh --fix"
  exit 1
fi
echo "format: ${#FILES[@]} files formatted"
