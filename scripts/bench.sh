#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks and what they link optimised (Release, build/release-bench) and runs each
# once, so that neither an optimised build nor a benchmark can break unseen. Prints the figures;
# asserts no goal (the machine may be shared and noisy). Fails when the build fails or a
# benchmark does not finish.
#   ./scripts/bench.sh [--short | --build-only]
#     --short: each benchmark runs a few seconds; --build-only: builds, runs nothing
set -euo pipefail
cd "$(dirname "$0")/.."
quick=()
build_only=false
limit=900 # seconds a benchmark may take before it counts as hanging
case "${1:-}" in
  --short) quick=(--short); limit=120 ;;
  --build-only) build_only=true ;;
  "") ;;
  *) echo "usage: $0 [--short | --build-only]" >&2; exit 2 ;;
esac
./scripts/install-deps.sh

benchmarks=(qm7350_bench_link qm7350_bench_program qm7350_bench_telemetry qm7350_bench_session
  qm7350_bench_ctl qm7350_bench_report qm7350_bench_bridge qm7350_bench_dashboard)
# A build from scratch: unity builds and precompiled headers, no tests.
cmake -S . -B build/release-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_TESTS=OFF \
  -DQM_BUILD_BENCH=ON -DQM_QUICK_BUILD=ON >/dev/null
cmake --build build/release-bench -j "$(nproc)" --target "${benchmarks[@]}"
$build_only && exit 0

for benchmark in "${benchmarks[@]}"; do
  echo "== $benchmark ${quick[*]}"
  timeout "$limit" "build/release-bench/bin/$benchmark" "${quick[@]}"
done
echo "All benchmarks ran."
