#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the tests and the benchmarks optimised (Release, build/release-bench, ccache when
# there) and runs each benchmark once, so that neither an optimised build nor a benchmark can
# break unseen. Prints the figures; asserts no goal (the machine may be shared and noisy).
# Fails when the build fails or a benchmark does not finish.
#   ./scripts/bench.sh [--short]    --short: each benchmark runs a few seconds
set -euo pipefail
cd "$(dirname "$0")/.."
quick=()
limit=900 # seconds a benchmark may take before it counts as hanging
case "${1:-}" in
  --short) quick=(--short); limit=120 ;;
  "") ;;
  *) echo "usage: $0 [--short]" >&2; exit 2 ;;
esac
./scripts/install-deps.sh

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build/release-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_TESTS=ON \
  -DQM_BUILD_BENCH=ON "${launcher[@]}" >/dev/null
cmake --build build/release-bench -j "$(nproc)"

bin=build/release-bench/bin
run() {
  echo "== $*"
  timeout "$limit" "$@"
}
run "$bin/qm7350_bench_link" "${quick[@]}"
run "$bin/qm7350_bench_program" "${quick[@]}"
run "$bin/qm7350_bench_telemetry" "${quick[@]}"
run "$bin/qm7350_bench_session" "${quick[@]}"
run "$bin/qm7350_bench_ctl" "${quick[@]}"
run "$bin/qm7350_bench_report" "${quick[@]}"
run "$bin/qm7350_bench_bridge" "${quick[@]}"
run "$bin/qm7350_bench_dashboard" "${quick[@]}"
echo "All benchmarks ran."
