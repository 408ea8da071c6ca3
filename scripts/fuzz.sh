#!/usr/bin/env bash
# Builds the libFuzzer targets of our loaders of outside data with clang in a build folder of
# their own, runs each for a fixed time (all at once), and fails on any crash, leak or sanitizer
# report. Prints one line per target with the executions it ran.
#   bash scripts/fuzz.sh [build folder] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=${1:-build/fuzz}
RUN_SECONDS=${2:-30}
# Each target as its test folder and name; the seeds lie in that folder's fuzz_corpus/<name>.
TARGETS=(platform/config_file_fuzz platform/json_fuzz frontends/adventure/adventure_save_fuzz
  frontends/adventure/adventure_save_reader_fuzz frontends/classic/classic_save_fuzz
  frontends/adventure/friends_reply_fuzz)
# Whole saves run to several KB, so their inputs may be longer.
declare -A MAX_LEN=([classic_save_fuzz]=12288 [adventure_save_reader_fuzz]=8192)
mkdir -p "$OUT"

cmake -S . -B "$OUT" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DVELLOMAR_FUZZ=ON -DVELLOMAR_TESTS=ON \
  >"$OUT/configure.log" 2>&1 || { cat "$OUT/configure.log" >&2; exit 1; }
cmake --build "$OUT" --target "${TARGETS[@]##*/}" >"$OUT/build.log" 2>&1 ||
  { tail -n 40 "$OUT/build.log" >&2; exit 1; }

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT INT TERM

for entry in "${TARGETS[@]}"; do
  dir=${entry%/*}
  target=${entry##*/}
  name=${target%_fuzz}
  # New inputs go to the first folder, which persists between runs; the seeds stay untouched.
  mkdir -p "$OUT/corpus/$name"
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$OUT/tests/$dir/$target" -max_total_time="$RUN_SECONDS" -max_len="${MAX_LEN[$target]:-4096}" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$OUT/$target-" \
    "$OUT/corpus/$name" "tests/$dir/fuzz_corpus/$name" >"$OUT/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!TARGETS[@]}"; do
  target=${TARGETS[$i]##*/}
  log="$OUT/$target.log"
  rc=0
  wait "${pids[$i]}" || rc=$?
  runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 executions in \2 s/p' "$log" | tail -n 1)
  if [ "$rc" -ne 0 ] || [ -z "$runs" ] ||
    grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY: ' "$log"; then
    tail -n 60 "$log" >&2
    echo "fuzz: $target FAILED (exit $rc; inputs that failed are saved as $OUT/$target-*)" >&2
    failed=1
  else
    echo "fuzz: $target ran $runs with no crash, leak or sanitizer report"
  fi
done
pids=()
exit "$failed"
