#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Smoke run of the real window on an X display (scripts/with-xvfb.sh gives it one).
#   smoke.sh QM7350_EXECUTABLE GRAB_SCREEN_EXECUTABLE SCREENSHOT.png
# Starts a copy of the program on the virtual thermostat with a throw-away home and a data folder
# that does not exist yet (named by an install file beside the copy), so no earlier run's
# settings count; waits for its main window, saves a screenshot, ends it with SIGTERM, expects
# exit code 0 and the settings file and event log in the new data folder.
set -euo pipefail
program=$1
grab=$2
screenshot=$3
title="QM7350 Термостат"
command -v xwininfo >/dev/null || { echo "xwininfo is missing (package x11-utils)"; exit 1; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
       XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/runtime QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

bin=$home/bin
data=$home/lab/qm7350
mkdir -p "$bin"
name=$(basename "$program")
cp "$program" "$bin/"
for language in ENU DEU; do
    catalogue=$(dirname "$program")/$name.$language
    if [ -f "$catalogue" ]; then cp "$catalogue" "$bin/"; fi
done
printf '[install]\nAppDataPath=%s\n' "$data" >"$bin/Install $name.log"

cd "$bin"
# Russian, the built-in language, whatever the machine's locale is.
LANG=ru_RU.UTF-8 LC_ALL= LANGUAGE= "./$name" --simulate &
pid=$!

found=
for _ in $(seq 1 300); do
    if LC_ALL=C.UTF-8 xwininfo -root -tree 2>/dev/null | grep -qF "\"$title\""; then
        found=1
        break
    fi
    kill -0 "$pid" 2>/dev/null || { echo "program ended before its window appeared"; exit 1; }
    sleep 0.1
done
if [ -z "$found" ]; then
    echo "no window titled \"$title\" within 30 s"
    kill -KILL "$pid" 2>/dev/null || true
    exit 1
fi

sleep 1 # let the window paint before the picture is taken
"$grab" "$screenshot"

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
    echo "exit code $status after SIGTERM, expected 0"
    exit 1
fi
for file in "$data/$name.cfg" "$data/Log/EventLog.log"; do
    [ -f "$file" ] || { echo "missing after the run: $file"; exit 1; }
done
echo "window seen, screenshot $screenshot, clean exit, files in the new data folder"
