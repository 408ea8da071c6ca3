#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors, and
# runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
# Every source follows .clang-format; a file that does not fails the run before anything builds.
bash scripts/format_check.sh

BUILD=${VELLOMAR_TEST_BUILD:-build/sanitize}
JOBS=$(nproc)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DVELLOMAR_SANITIZE=ON -DVELLOMAR_TESTS=ON -DVELLOMAR_WERROR=ON >/dev/null

# The loaders' fuzz run (clang, libFuzzer, a build folder of its own) goes on beside the main
# build; its verdict and execution counts print before ctest, so ctest's summary stays last.
bash scripts/fuzz.sh "$BUILD-fuzz" 30 >"$BUILD/fuzz.log" 2>&1 &
FUZZ_PID=$!
trap 'kill "$FUZZ_PID" 2>/dev/null || true' EXIT
cmake --build "$BUILD" -j "$JOBS"
if ! wait "$FUZZ_PID"; then
  cat "$BUILD/fuzz.log" >&2
  exit 1
fi
trap - EXIT
grep '^fuzz: ' "$BUILD/fuzz.log"

# Any sanitizer finding stops the process with a non-zero code, so ctest counts it as a failure.
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" --timeout 900
