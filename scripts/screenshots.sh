#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Remakes docs/screenshots/: the window at its first size in Russian, English and German, on
# each page the operator reaches, and the journal after an alarm. The pictures are taken
# offscreen by tst_WindowTexts, the test that finds texts cut at that size.
#   screenshots.sh [BUILD_DIR]    (default build/asan; tst_WindowTexts must be built there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/asan}
out=$root/docs/screenshots
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
QM7350_SCREENSHOTS=$out "$build/bin/tst_WindowTexts"
