#!/usr/bin/env bash
# Fails, naming each file, when a C++ file under src/, tests/ or bench/ is not laid out as
# .clang-format says. Fix with: clang-format-14 -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format-14}
command -v "$format" >/dev/null || { echo "check-format: $format not found" >&2; exit 1; }
mapfile -t files < <(find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
status=0
out=$("$format" --dry-run --Werror "${files[@]}" 2>&1) || status=$?
[ "$status" -eq 0 ] && exit 0
# Each misplaced line is reported as FILE:LINE:COLUMN: error: ...; keep the file names.
bad=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: .*/\1/p' <<<"$out" | sort -u)
if [ -z "$bad" ]; then
  echo "check-format: $format failed:" >&2
  echo "$out" >&2
else
  echo "not formatted as .clang-format says (fix: $format -i FILE):" >&2
  sed 's/^/  /' <<<"$bad" >&2
fi
exit 1
