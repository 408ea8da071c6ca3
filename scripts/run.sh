#!/usr/bin/env bash
# Builds the game and its tools (Release) and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh

BUILD=${VELLOMAR_BUILD:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLOMAR_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

if [ -x "$BUILD/apps/vellomar" ]; then
  exec "$BUILD/apps/vellomar" "$@"
fi
echo "The game's screens are not built yet. Programs that can be run now:"
found=0
for prog in "$BUILD"/apps/*; do
  if [ -f "$prog" ] && [ -x "$prog" ]; then
    echo "  $prog"
    found=1
  fi
done
[ "$found" -eq 1 ] || echo "  (none yet: the libraries are built; run 'bash scripts/test.sh' for the tests)"
