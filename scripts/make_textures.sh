#!/usr/bin/env bash
# Paints the adventure front-end's textures and backdrops with the texture program (Release
# build) and writes them into assets/remake/. The images come from fixed seeds, so a run
# reproduces the committed files.
#   bash scripts/make_textures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${VELLOMAR_TEXTURE_BUILD:-build/textures}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLOMAR_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j 6 --target make_textures >/dev/null
mkdir -p assets/remake
"$BUILD/apps/make_textures" --out=assets/remake
