#!/usr/bin/env bash
# Fails when a C++ file of the repository is not laid out as .clang-format
# says, and names the files. Fix them with:
#   git ls-files '*.h' '*.cpp' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
report=$(git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format --dry-run --Werror 2>&1) && status=0 || status=$?
if [ "$status" != 0 ]; then
  echo "check_format: files not laid out as .clang-format says:" >&2
  grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2 || echo "$report" >&2
  echo "fix: git ls-files '*.h' '*.cpp' | xargs clang-format -i" >&2
  exit 1
fi
echo "check_format: every C++ file follows .clang-format"
