#!/usr/bin/env bash
# Builds the game and its tools (Release) and starts the adventure, or the classic game with
# `bash scripts/run.sh classic`. Further arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh

BUILD=${VELLOMAR_BUILD:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLOMAR_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

program=vellomar
if [ "${1:-}" = classic ]; then
  program=vellomar-classic
  shift
fi
if [ -x "$BUILD/apps/$program" ]; then
  exec "$BUILD/apps/$program" "$@"
fi
echo "$program is not built yet. Programs that can be run now:"
found=0
for prog in "$BUILD"/apps/*; do
  if [ -f "$prog" ] && [ -x "$prog" ]; then
    echo "  $prog"
    found=1
  fi
done
[ "$found" -eq 1 ] || echo "  (none yet: the libraries are built; run 'bash scripts/test.sh' for the tests)"
