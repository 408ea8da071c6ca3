#!/usr/bin/env bash
# Authors the adventure rooms with the room-authoring program (Release build), several rooms at
# a time under nice, and writes the two room tables into campaign/.
#   bash scripts/author_rooms.sh [current|legacy|both]   (default: both)
# AUTHOR_SEED, AUTHOR_BUDGET and AUTHOR_JOBS (at most 6) change the run; AUTHOR_ROOMS=FIRST-LAST
# authors only those rooms of the current table and prints them instead of writing the table.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh

WHICH=${1:-both}
SEED=${AUTHOR_SEED:-1}
BUDGET=${AUTHOR_BUDGET:-60000}
JOBS=${AUTHOR_JOBS:-6}
if [ "$JOBS" -gt 6 ]; then JOBS=6; fi
BUILD=${VELLOMAR_AUTHOR_BUILD:-build/author}
WORK="$BUILD/authored"

build() {
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLOMAR_TESTS=OFF >/dev/null
  nice -n 10 cmake --build "$BUILD" -j "$JOBS" --target author_rooms >/dev/null
}

# author <table> <first> <last> <output file>
author() {
  local table=$1 first=$2 last=$3 out=$4
  mkdir -p "$WORK/$table"
  rm -f "$WORK/$table"/room_*.inc "$WORK/$table"/room_*.log
  seq "$first" "$last" | xargs -P "$JOBS" -I{} sh -c \
    "nice -n 10 '$BUILD/apps/author_rooms' --table=$table --rooms={} --seed=$SEED \
       --budget=$BUDGET --out='$WORK/$table/room_{}.inc' > '$WORK/$table/room_{}.log' || true"
  {
    echo "// The adventure rooms in room order, as the room-authoring program writes them"
    echo "// (scripts/author_rooms.sh, seed $SEED, budget $BUDGET)."
    for i in $(seq "$first" "$last"); do cat "$WORK/$table/room_$i.inc"; done
  } > "$out"
  cat $(for i in $(seq "$first" "$last"); do echo "$WORK/$table/room_$i.log"; done)
}

started=$(date +%s)
build
if [ -n "${AUTHOR_ROOMS:-}" ]; then
  nice -n 10 "$BUILD/apps/author_rooms" --table=current --rooms="$AUTHOR_ROOMS" --seed="$SEED" \
    --budget="$BUDGET" --out=/dev/stdout
  exit 0
fi
if [ "$WHICH" = current ] || [ "$WHICH" = both ]; then
  author current 0 199 campaign/adventure_campaign_rooms.inc
  # The earlier layouts copy rows of the current table and count their targets from it.
  build
fi
if [ "$WHICH" = legacy ] || [ "$WHICH" = both ]; then
  author legacy 0 109 campaign/adventure_legacy_campaign_rooms.inc
fi
echo "authored in $(( $(date +%s) - started )) s"
if grep -h "FAULTS" "$WORK"/*/room_*.log >/dev/null 2>&1; then
  echo "rooms with faults:"
  grep -h "FAULTS" "$WORK"/*/room_*.log || true
fi
