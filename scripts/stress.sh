#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs tests of a build many times in a row while busy loops keep the cores loaded, and prints
# which tests failed how often; the output of every failing run is kept in
# BUILD/stress/run-N.log. A test that waits for the wrong event, sleeps instead of waiting or
# shares a port or file fails here long before it fails in a submission's checks.
#   ./scripts/stress.sh [-b BUILD] [-n RUNS] [-l LOOPS] [-j JOBS] [CTEST ARGS...]
#     -b  the build folder (default build/dev)
#     -n  how many times the tests run (default 30)
#     -l  busy loops beside them (default 2, one per core here)
#     -j  tests at a time (default 2)
#   CTEST ARGS choose the tests, e.g. -L link, -R 'SimServer|VanishingDevice', -E Soak.
# Exits 1 when any run failed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/dev
runs=30
loops=2
jobs=2
while [ $# -gt 0 ]; do
  case $1 in
    -b) build=${2:?-b needs a folder} ;;
    -n) runs=${2:?-n needs a number} ;;
    -l) loops=${2:?-l needs a number} ;;
    -j) jobs=${2:?-j needs a number} ;;
    -h | --help) sed -n '3,13p' "$0"; exit 0 ;;
    *) break ;; # the rest is for ctest
  esac
  shift 2
done
for number in "$runs" "$loops" "$jobs"; do
  [[ $number =~ ^[0-9]+$ ]] || { echo "stress.sh: -n, -l and -j take whole numbers" >&2; exit 2; }
done
[ -f "$build/CTestTestfile.cmake" ] || { echo "stress.sh: no tests in $build; build it first" >&2; exit 2; }

# The same sanitizer settings as scripts/test.sh.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

busy=()
stop_loops() {
  for pid in "${busy[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
}
trap stop_loops EXIT
for ((i = 0; i < loops; i++)); do
  sh -c 'while :; do :; done' &
  busy+=($!)
done

logs=$build/stress
rm -rf "$logs"
mkdir -p "$logs"
declare -A failures=()
failed_runs=0
for ((run = 1; run <= runs; run++)); do
  log=$logs/run-$run.log
  if ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@" >"$log" 2>&1; then
    rm -f "$log"
    echo "run $run/$runs: passed"
    continue
  fi
  failed_runs=$((failed_runs + 1))
  # ctest lists the failed tests as "NUMBER:NAME", one a line.
  names=$(cut -d: -f2- "$build/Testing/Temporary/LastTestsFailed.log" 2>/dev/null || true)
  echo "run $run/$runs: failed: ${names//$'\n'/ } (output in $log)"
  while IFS= read -r name; do
    [ -n "$name" ] && failures[$name]=$((${failures[$name]:-0} + 1))
  done <<<"$names"
done

echo
echo "$failed_runs of $runs runs failed, with $loops busy loops beside $jobs tests at a time."
if [ ${#failures[@]} -ne 0 ]; then
  printf '%6s  %s\n' failed test
  for name in "${!failures[@]}"; do
    printf '%6d  %s\n' "${failures[$name]}" "$name"
  done | sort -rn
  exit 1
fi
