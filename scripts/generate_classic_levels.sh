#!/usr/bin/env bash
# Regenerates the 180 classic levels: one generator run per slot with the level's par pinned, slots
# side by side on every core, then the table engine/classic_levels_data.inc assembled in order.
#
#   bash scripts/generate_classic_levels.sh            # JOBS=<n> to use fewer cores
#
# Each slot starts at seed 1 and moves to the next seed when a run finds nothing. The seeds used
# are written to scripts/classic_levels.seeds, so a later run can be checked against them. Level 68
# has a par (9) below what its slot asks for (13-15), which the generator refuses by design; its
# entry is kept in scripts/classic_level_68.inc and put in place as it stands.
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS=${JOBS:-$(nproc)}
MAX_SEED=${MAX_SEED:-40}
BUILD=${VELLOMAR_CONTENT_BUILD:-build/content}
WORK="$BUILD/classic_slots"
TABLE=engine/classic_levels_data.inc
SEEDS=scripts/classic_levels.seeds
AUTHORED_SLOT=69
AUTHORED_ENTRY=scripts/classic_level_68.inc

# The catalogue par of level index i, by chapter; the table test checks every level's shortest
# solution against the catalogue itself, so a slip here cannot go unnoticed.
par_of_index() {
  local i=$1
  local early=(3 4 5 5 5 6 6 7 7 7 7 8 8 8 9 9 10 10 10 11 11 11 11 11 12 12 12 12 12 12)
  if ((i < 30)); then echo "${early[$i]}"
  elif ((i < 50)); then echo 14
  elif ((i == 68)); then echo 9
  elif ((i < 80)); then echo 15
  else echo 16
  fi
}

bash scripts/bootstrap.sh
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLOMAR_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target generate_levels >/dev/null
GENERATOR="$BUILD/apps/generate_levels"

rm -rf "$WORK"
mkdir -p "$WORK"

# One slot: seeds 1, 2, ... until a run accepts a level. Leaves slot_N.inc and slot_N.seed.
run_slot() {
  local slot=$1 par seed code
  par=$(par_of_index $((slot - 1)))
  touch "$WORK/slot_$slot.running"
  for ((seed = 1; seed <= MAX_SEED; seed++)); do
    code=0
    "$GENERATOR" --slots="$slot" --seed="$seed" --par="$par" --out="$WORK/slot_$slot.inc" \
      >"$WORK/slot_$slot.log" 2>&1 || code=$?
    if ((code == 0)); then
      local attempts
      attempts=$(sed -n 's/.*attempts \([0-9]*\)$/\1/p' "$WORK/slot_$slot.log" | head -n 1)
      echo "$slot $par $seed $attempts" >"$WORK/slot_$slot.seed"
      rm -f "$WORK/slot_$slot.running"
      return 0
    fi
    if ((code != 1)); then break; fi  # not "nothing found": a broken run, no use retrying
  done
  touch "$WORK/slot_$slot.failed"
  rm -f "$WORK/slot_$slot.running"
  return 1
}

started=$(date +%s)
total=$((180 - 1))
progress() {
  local done searching elapsed
  done=$(find "$WORK" -name 'slot_*.seed' | wc -l)
  searching=$(find "$WORK" -name 'slot_*.running' -printf '%f\n' | sed 's/slot_\([0-9]*\).running/\1/' |
    sort -n | tr '\n' ' ')
  elapsed=$(($(date +%s) - started))
  printf '[%3d/%d] %2d:%02d elapsed  searching: %s\n' "$done" "$total" $((elapsed / 60)) \
    $((elapsed % 60)) "${searching:-none}"
}

for ((slot = 1; slot <= 180; slot++)); do
  ((slot == AUTHORED_SLOT)) && continue
  while (($(jobs -rp | wc -l) >= JOBS)); do
    wait -n || true
    progress
  done
  run_slot "$slot" &
done
while (($(jobs -rp | wc -l) > 0)); do
  wait -n || true
  progress
done

failed=$(find "$WORK" -name 'slot_*.failed' -printf '%f\n' | sed 's/slot_\([0-9]*\).failed/\1/' |
  sort -n | tr '\n' ' ')
if [ -n "$failed" ]; then
  echo "no level found within seeds 1..$MAX_SEED for slots: $failed" >&2
  echo "the table was left as it was" >&2
  exit 1
fi

# Assemble: the entries in slot order without their comment lines, written beside the table and
# renamed over it only when complete.
{
  echo "// The 180 classic levels in level order, as scripts/generate_classic_levels.sh assembles them."
  for ((slot = 1; slot <= 180; slot++)); do
    if ((slot == AUTHORED_SLOT)); then entry="$AUTHORED_ENTRY"; else entry="$WORK/slot_$slot.inc"; fi
    grep -v '^[[:space:]]*//' "$entry"
  done
} >"$TABLE.tmp"
mv "$TABLE.tmp" "$TABLE"

{
  echo "# slot par seed attempts (level $((AUTHORED_SLOT - 1)) is kept in $AUTHORED_ENTRY)"
  for ((slot = 1; slot <= 180; slot++)); do
    ((slot == AUTHORED_SLOT)) && continue
    cat "$WORK/slot_$slot.seed"
  done
} >"$SEEDS"

elapsed=$(($(date +%s) - started))
echo "wrote $TABLE (180 levels) and $SEEDS in $((elapsed / 60))m $((elapsed % 60))s"
