#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all (or those named on the command line).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh

BUILD=${VELLOMAR_BENCH_BUILD:-build/bench}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLOMAR_TESTS=OFF -DVELLOMAR_BENCH=ON >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

if [ $# -gt 0 ]; then
  benches=("$@")
else
  benches=()
  for b in "$BUILD"/bench/*_bench; do [ -x "$b" ] && benches+=("$(basename "$b")"); done
fi
for b in "${benches[@]}"; do
  echo "== $b"
  "$BUILD/bench/$b" --benchmark_min_time=0.5
done
