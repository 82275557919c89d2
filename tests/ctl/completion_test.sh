#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# qm7350ctl's bash completion: the words offered for a command line, each case the words up to
# the cursor (the last is the word being completed, as typed) and the candidates it must give.
# Run in a bash without bash-completion, and again with it where it is installed.
#   completion_test.sh COMPLETION_FILE
set -uo pipefail
completion=$1

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
touch "$folder/my run.csv" "$folder/other.csv"

run_cases() {
    local failures=0
    # check EXPECTED WORD...: EXPECTED is the sorted candidates, one a line.
    check() {
        local expected=$1
        shift
        COMP_WORDS=("$@")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE="${COMP_WORDS[*]}"
        COMP_POINT=${#COMP_LINE}
        COMPREPLY=()
        _qm7350ctl 2>/dev/null
        local got
        got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort)
        if [[ $got != "$expected" ]]; then
            printf 'FAIL (%s): %s\n  expected: %s\n  got:      %s\n' "$1" "${COMP_LINE}" \
                "${expected//$'\n'/ | }" "${got//$'\n'/ | }"
            failures=$((failures + 1))
        fi
    }
    local both=$'--all\n--allow-commands'
    check $'send\nserve\nsetpoint' qm7350ctl se
    check $'--all\n--allow-commands\n--broker\n--ca\n--config\n--credentials\n--help\n--period\n--port\n--prefix' \
        qm7350ctl serve --
    check "$both" qm7350ctl serve --broker mqtt://lab --al
    check $'mqtt://\nmqtts://' qm7350ctl serve --broker mq
    check $'--for\n--force' qm7350ctl watch --fo
    check "$folder/my run.csv" qm7350ctl serve --config "$folder/my"
    check "$folder/my run.csv" qm7350ctl serve --credentials "$folder/m"
    check "$folder/my run.csv" qm7350ctl program put 4 "$folder/my\\ r"
    check "$folder/other.csv" qm7350ctl watch --csv "$folder/o"
    check "$folder/my run.csv"$'\n'"$folder/other.csv" qm7350ctl program check "$folder/"
    check $'check\nget\nput\nuse' qm7350ctl --port /dev/ttyUSB0 program ""
    check "$folder/my run.csv" qm7350ctl program check "\"$folder/my r"
    check "" qm7350ctl serve --prefix ""
    return $((failures > 0))
}

status=0
(
    source "$completion"
    run_cases
) || status=1
bash_completion=/usr/share/bash-completion/bash_completion
if [[ -r $bash_completion ]]; then
    (
        source "$bash_completion"
        source "$completion"
        run_cases
    ) || status=1
fi
exit $status
