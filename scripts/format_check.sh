#!/bin/sh
# format_check.sh: every C++ source and header git tracks is as the tree's
# own .clang-format has it (CI runs it; `clang-format -i FILE` mends one).
set -e
cd "$(dirname "$0")/.."
./scripts/deps.sh clang-format
said=$(mktemp)
trap 'rm -f "$said"' EXIT
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror 2> "$said"; then
  grep 'error:' "$said" | cut -d: -f1 | sort -u | sed 's/^/format: differs from .clang-format: /'
  exit 1
fi
echo "format: every source as .clang-format has it"
