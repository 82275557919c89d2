#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on its own Xvfb display and ends the server afterwards, whatever happens.
# Xvfb chooses a free display number itself and reports it (-displayfd), so runs that start at
# the same time cannot race for one number (as `xvfb-run -a` can on a busy machine).
#   with-xvfb.sh [-s "XVFB ARGUMENTS"] COMMAND [ARGUMENTS...]
# Exits with the command's status, or 70 when the server does not come up within 30 s.
set -euo pipefail
server_args=()
if [ "${1:-}" = "-s" ]; then
    read -r -a server_args <<<"$2"
    shift 2
fi
[ $# -gt 0 ] || { echo "usage: with-xvfb.sh [-s \"XVFB ARGUMENTS\"] COMMAND [ARGUMENTS...]" >&2; exit 64; }

work=$(mktemp -d)
xvfb_pid=
command_pid=
cleanup() {
    for pid in $command_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Xvfb writes the display number and a line end to the pipe once it accepts clients; a server
# that fails closes the pipe without a number. Should this script be killed outright, the
# server goes with it (parent-death signal).
mkfifo "$work/display"
setpriv --pdeathsig KILL -- Xvfb -displayfd 3 -nolisten tcp "${server_args[@]}" 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display=
read -r -t 30 display <"$work/display" || true
if ! [[ $display =~ ^[0-9]+$ ]]; then
    echo "with-xvfb.sh: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 70
fi

# In the background, so that a signal to this script ends the wait at once.
DISPLAY=:$display "$@" &
command_pid=$!
status=0
wait "$command_pid" || status=$?
command_pid=
exit "$status"
