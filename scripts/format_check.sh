#!/usr/bin/env bash
# Checks that every C++ source and header follows .clang-format, with the one clang-format version
# the bootstrap installs (another version formats a few constructs differently). Level data (*.inc)
# keeps the layout the level tools print and is not checked.
set -euo pipefail
cd "$(dirname "$0")/.."
FORMAT=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$FORMAT" >/dev/null 2>&1; then
  echo "format: $FORMAT is not installed (scripts/bootstrap.sh installs it)" >&2
  exit 1
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
log=$(mktemp -t vellomar-format.XXXXXX)
if ! printf '%s\0' "${files[@]}" | xargs -0 -n 40 -P "$(nproc)" "$FORMAT" --dry-run -Werror 2>"$log"; then
  grep -E '^[^ ].*error:' "$log" | cut -d: -f1 | sort -u | head -n 40 >&2
  rm -f "$log"
  echo "format: the files above do not follow .clang-format; run '$FORMAT -i' on them" >&2
  exit 1
fi
rm -f "$log"
echo "format: ${#files[@]} files follow .clang-format"
