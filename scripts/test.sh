#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds and runs every test:
#   1. everything under AddressSanitizer + UndefinedBehaviorSanitizer (unit, link, virtual
#      thermostat and widget tests, the installation test, and the smoke run of the real window
#      under Xvfb);
#   2. the Qt-free link and virtual thermostat under ThreadSanitizer;
#   3. every fuzz target for 20 s, two at a time (scripts/fuzz.sh);
#   4. the benchmarks built optimised, each run once in its short mode (scripts/bench.sh
#      --short; figures printed, no goal asserted).
# Any test failure or sanitizer report fails the run. At the end (also after a failure) it
# prints the wall and CPU time (user + sys of everything it started) of each phase.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

# CPU time of the children this shell has waited for (user + sys, in clock ticks): fields 16
# and 17 of /proc/PID/stat; they include the children's own children.
children_cpu() {
  local fields
  read -r -a fields </proc/$$/stat
  echo $((fields[15] + fields[16]))
}
ticks=$(getconf CLK_TCK)
run_start=$EPOCHREALTIME
run_cpu=$(children_cpu)
summary=()

# m:ss of a number of seconds.
minutes() {
  local seconds=${1%.*}
  printf '%d:%02d' $((seconds / 60)) $((seconds % 60))
}

# NAME WALL_START CPU_START: one line of the summary.
record() {
  local wall cpu
  wall=$(awk -v a="$2" -v b="$EPOCHREALTIME" 'BEGIN { printf "%d", b - a }')
  cpu=$((($(children_cpu) - $3) / ticks))
  summary+=("$(printf '%-26s %7s %7s' "$1" "$(minutes "$wall")" "$(minutes "$cpu")")")
}

print_summary() {
  local status=$?
  record total "$run_start" "$run_cpu"
  echo
  printf '%-26s %7s %7s\n' phase wall CPU
  printf '%s\n' "${summary[@]}"
  return "$status"
}
trap print_summary EXIT

# phase NAME COMMAND...: runs the command as one timed phase.
phase() {
  local name=$1 start=$EPOCHREALTIME cpu
  cpu=$(children_cpu)
  shift
  echo "== $name"
  local status=0
  "$@" || status=$?
  [ "$status" -eq 0 ] || name="$name (failed)"
  record "$name" "$start" "$cpu"
  return "$status"
}

phase install ./scripts/install-deps.sh

# Every build starts from scratch here: unity builds and precompiled headers (QM_QUICK_BUILD).

# 1. AddressSanitizer + UndefinedBehaviorSanitizer
phase "asan configure+build" eval \
  'cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=address,undefined \
     -DQM_QUICK_BUILD=ON &&
   cmake --build build/asan -j "$jobs"'
phase "asan tests" ctest --test-dir build/asan --output-on-failure -j "$jobs"

# 2. ThreadSanitizer
phase "tsan configure+build" eval \
  'cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=thread -DQM_LINK_ONLY=ON \
     -DQM_QUICK_BUILD=ON &&
   cmake --build build/tsan -j "$jobs"'
phase "tsan tests" ctest --test-dir build/tsan --output-on-failure -j "$jobs"

# 3. Fuzzing
phase "fuzz build" ./scripts/fuzz.sh --build-only
phase "fuzz runs" ./scripts/fuzz.sh -j 2 20

# 4. Benchmarks: an optimised build and a short run of each
phase "bench build" ./scripts/bench.sh --build-only
phase "bench runs" ./scripts/bench.sh --short

echo "All tests passed."
