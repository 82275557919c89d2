#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets (clang-14, libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs each for SECONDS (default 60) on a copy of its seed corpus in
# tests/fuzz/corpus/<target>; the repository's corpus is never written. With -j N, N targets run
# at a time (default 1), each in one process. Prints every target's executions and the total.
# Fails when a target finds a crash, a sanitizer report, a broken property or a hang; the input
# that did it is kept in build/fuzz/findings.
#   ./scripts/fuzz.sh [-j N] [SECONDS]
#   ./scripts/fuzz.sh --build-only
set -euo pipefail
cd "$(dirname "$0")/.."
parallel=1
build_only=false
if [ "${1:-}" = "--build-only" ]; then
  build_only=true
  shift
fi
if [ "${1:-}" = "-j" ]; then
  parallel=${2:?-j needs a number}
  shift 2
fi
[[ $parallel =~ ^[1-9][0-9]*$ ]] || { echo "fuzz.sh: -j takes a whole number of 1 or more" >&2; exit 2; }
seconds=${1:-60}
./scripts/install-deps.sh

# A build from scratch: unity builds and precompiled headers.
CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQM_BUILD_FUZZ=ON -DQM_QUICK_BUILD=ON >/dev/null
cmake --build build/fuzz --target qm7350_fuzzers -j "$(nproc)"
$build_only && exit 0

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
findings=$PWD/build/fuzz/findings
mkdir -p "$findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One target on a copy of its corpus; its output goes to $work/NAME.log, its exit status to
# $work/NAME.status.
fuzz_target() {
  local name=$1 status=0
  mkdir -p "$work/$name"
  cp "tests/fuzz/corpus/$name/"* "$work/$name/"
  "build/fuzz/bin/fuzz_$name" "$work/$name" -max_total_time="$seconds" -timeout=25 \
    -print_final_stats=1 -artifact_prefix="$findings/$name-" >"$work/$name.log" 2>&1 || status=$?
  echo "$status" >"$work/$name.status"
}

names=()
for corpus in tests/fuzz/corpus/*/; do
  names+=("$(basename "$corpus")")
done
running=0
for name in "${names[@]}"; do
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true # a target's result is in its status file
    running=$((running - 1))
  fi
  fuzz_target "$name" &
  running=$((running + 1))
done
wait

total=0
failed=()
printf '%-16s %14s\n' target executions
for name in "${names[@]}"; do
  log=$work/$name.log
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  executions=${executions:-0}
  total=$((total + executions))
  printf '%-16s %14d\n' "$name" "$executions"
  status=$(cat "$work/$name.status" 2>/dev/null || echo 1)
  if [ "$status" -ne 0 ]; then
    failed+=("$name")
    grep -E 'property failed|runtime error|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|^SUMMARY|Test unit written' "$log" | head -n 20 >&2
  fi
done
printf '%-16s %14d\n' total "$total"

if [ ${#failed[@]} -ne 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]} (inputs in $findings)" >&2
  exit 1
fi
echo "No fuzz target found a fault."
