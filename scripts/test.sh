#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds and runs every test:
#   1. everything under AddressSanitizer + UndefinedBehaviorSanitizer (unit, link, virtual
#      thermostat and widget tests, the installation test, and the smoke run of the real window
#      under Xvfb);
#   2. the Qt-free link and virtual thermostat under ThreadSanitizer;
#   3. every fuzz target for 20 s, two at a time (scripts/fuzz.sh);
#   4. the tests and the benchmarks built optimised, each benchmark run once in its short mode
#      (scripts/bench.sh --short; figures printed, no goal asserted).
# Any test failure or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs=$(nproc)
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

# 1. AddressSanitizer + UndefinedBehaviorSanitizer
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=address,undefined
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs"

# 2. ThreadSanitizer
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=thread -DQM_LINK_ONLY=ON
cmake --build build/tsan -j "$jobs"
ctest --test-dir build/tsan --output-on-failure -j "$jobs"

# 3. Fuzzing
./scripts/fuzz.sh -j 2 20

# 4. Benchmarks: an optimised build, tests included, and a short run of each
./scripts/bench.sh --short

echo "All tests passed."
