#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed program: `cmake --install` into a throw-away DESTDIR, then
#   - the layout under the prefix, and nothing else;
#   - the desktop entry (desktop-file-validate), the AppStream metainfo (appstreamcli), the
#     manual pages, the Debian copyright file and changelog, and the udev rule (udevadm verify,
#     or a parse check where udevadm has no verify);
#   - --help and --version without a display, an unknown option's exit code 1;
#   - qm7350ctl: its manual page and bash completion, no Qt GUI library, its exit code 2 for a
#     mistake, and as the user below a status in JSON and a watch that journals its telemetry;
#   - started as a user who may not write the program's folder, with German chosen in the
#     per-user settings: the German catalogue comes from the data folder, the files go to the
#     per-user data folder, and SIGTERM ends the offscreen window with exit code 0.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=/usr

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work" # the unprivileged run below must reach the installed files
root=$work/root
fail() { echo "FAIL: $*"; exit 1; }

DESTDIR=$root cmake --install "$build" --prefix "$prefix" >/dev/null
bin=$root$prefix/bin
data=$root$prefix/share/qm7350

# --- Layout ---------------------------------------------------------------------------------
expected=(
    "$prefix/bin/qm7350"
    "$prefix/bin/qm7350-report"
    "$prefix/bin/qm7350-sim"
    "$prefix/bin/qm7350ctl"
    "$prefix/lib/systemd/system/qm7350-bridge@.service"
    "$prefix/lib/systemd/system/qm7350-dashboard@.service"
    "$prefix/lib/sysusers.d/qm7350-bridge.conf"
    "$prefix/lib/sysusers.d/qm7350-dashboard.conf"
    "$prefix/lib/udev/rules.d/60-qm7350.rules"
    "$prefix/share/applications/qm7350.desktop"
    "$prefix/share/bash-completion/completions/qm7350ctl"
    "$prefix/share/doc/qm7350/changelog.gz"
    "$prefix/share/doc/qm7350/copyright"
    "$prefix/share/doc/qm7350/examples/bridge.conf"
    "$prefix/share/doc/qm7350/examples/dashboard.conf"
    "$prefix/share/icons/hicolor/scalable/apps/qm7350.svg"
    "$prefix/share/man/man1/qm7350-report.1.gz"
    "$prefix/share/man/man1/qm7350-sim.1.gz"
    "$prefix/share/man/man1/qm7350.1.gz"
    "$prefix/share/man/man1/qm7350ctl.1.gz"
    "$prefix/share/metainfo/org.nxl.qm7350.metainfo.xml"
    "$prefix/share/qm7350/qm7350.DEU"
    "$prefix/share/qm7350/qm7350.ENU"
)
installed=$(cd "$root" && find . -type f -o -type l | sed 's/^\.//' | LC_ALL=C sort)
if [ "$installed" != "$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)" ]; then
    printf 'installed:\n%s\nexpected:\n' "$installed"; printf '%s\n' "${expected[@]}"
    fail "the installed files differ from the layout"
fi
for program in qm7350 qm7350-report qm7350-sim qm7350ctl; do
    [ -x "$bin/$program" ] || fail "$program is not executable"
done
man=$root$prefix/share/man/man1
for page in qm7350 qm7350-report qm7350-sim qm7350ctl; do
    gzip -t "$man/$page.1.gz" || fail "the manual page of $page is not gzip"
    zcat "$man/$page.1.gz" | grep -q "^\.TH ${page^^} 1" ||
        fail "the manual page of $page has no .TH ${page^^} 1 header"
done
zcat "$man/qm7350-sim.1.gz" | grep -qF '\-\-replay' || fail "the manual page of qm7350-sim lacks --replay"
echo "layout: ${#expected[@]} files"

# --- Debian copyright file and changelog ----------------------------------------------------
doc=$root$prefix/share/doc/qm7350
head -n 1 "$doc/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
grep -qx 'License: GPL-3+' "$doc/copyright" || fail "the copyright file names no GPL-3+"
! grep -n '@[A-Z_]*@' "$doc/copyright" || fail "the copyright file has a placeholder left"
zcat "$doc/changelog.gz" >"$work/changelog" || fail "the changelog is not gzip"
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version) ||
    fail "the changelog does not parse"
changelog_maintainer=$(dpkg-parsechangelog -l "$work/changelog" -S Maintainer)
[[ $changelog_maintainer == *@* && $changelog_maintainer != *@localhost* ]] ||
    fail "the changelog's maintainer is $changelog_maintainer"
echo "copyright file; changelog $changelog_version by $changelog_maintainer"

# --- Desktop entry and udev rule ------------------------------------------------------------
command -v desktop-file-validate >/dev/null ||
    fail "desktop-file-validate is missing (package desktop-file-utils)"
desktop-file-validate "$root$prefix/share/applications/qm7350.desktop" ||
    fail "desktop-file-validate"
grep -qx 'Icon=qm7350' "$root$prefix/share/applications/qm7350.desktop" || fail "Icon"
grep -qx 'Exec=qm7350' "$root$prefix/share/applications/qm7350.desktop" || fail "Exec"
command -v appstreamcli >/dev/null || fail "appstreamcli is missing (package appstream)"
appstreamcli validate --no-net --pedantic "$root$prefix/share/metainfo/org.nxl.qm7350.metainfo.xml" ||
    fail "appstreamcli validate"
grep -q "<release version=\"$changelog_version\"" \
    "$root$prefix/share/metainfo/org.nxl.qm7350.metainfo.xml" ||
    fail "the metainfo's release is not $changelog_version"

# Every line a comma-separated list of KEY[{attr}] OP "value"; matches compare, the rest assign.
parse_udev_rules() {
    local line rest key op number=0
    local -r token='^[[:space:]]*([A-Z_]+)(\{[^}]*\})?[[:space:]]*(==|!=|\+=|-=|:=|=)[[:space:]]*"([^"]*)"[[:space:]]*(,(.*))?$'
    while IFS= read -r line || [ -n "$line" ]; do
        number=$((number + 1))
        [[ $line =~ ^[[:space:]]*(#.*)?$ ]] && continue
        rest=$line
        while [ -n "${rest//[[:space:]]/}" ]; do
            [[ $rest =~ $token ]] || { echo "line $number: cannot parse: $rest"; return 1; }
            key=${BASH_REMATCH[1]} op=${BASH_REMATCH[3]} rest=${BASH_REMATCH[6]}
            case $key in
            ACTION | DEVPATH | KERNEL | KERNELS | SUBSYSTEM | SUBSYSTEMS | DRIVER | DRIVERS | \
                ATTRS | TAGS | TEST | PROGRAM | RESULT | CONST)
                [[ $op == "==" || $op == "!=" ]] || { echo "line $number: $key $op"; return 1; } ;;
            OWNER | GROUP | MODE | SECLABEL | RUN | LABEL | GOTO | IMPORT | OPTIONS)
                [[ $op != "==" && $op != "!=" ]] || { echo "line $number: $key $op"; return 1; } ;;
            NAME | SYMLINK | ATTR | SYSCTL | ENV | TAG) ;;
            *) echo "line $number: unknown key $key"; return 1 ;;
            esac
        done
    done <"$1"
}
rule=$root$prefix/lib/udev/rules.d/60-qm7350.rules
if udevadm verify --help >/dev/null 2>&1; then
    udevadm verify "$rule" || fail "udevadm verify"
    echo "udev rule: udevadm verify"
else
    parse_udev_rules "$rule" || fail "the udev rule does not parse"
    echo "udev rule: parse check (no udevadm verify here)"
fi
for part in 'SUBSYSTEM=="tty"' 'ATTRS{product}=="THERMOSTAT QM7350"' 'TAG+="uaccess"' \
    'SYMLINK+="qm7350"'; do
    grep -F "$part" "$rule" | grep -qv '^#' || fail "the udev rule lacks $part"
done

# --- The bridge's unit, user and sample config -----------------------------------------------
unit=$root$prefix/lib/systemd/system/qm7350-bridge@.service
for part in "ExecStart=$prefix/bin/qm7350ctl serve --config /etc/qm7350/bridge/%i.conf" \
    'User=qm7350-bridge' 'SupplementaryGroups=dialout' 'StateDirectory=qm7350-bridge/%i' \
    'ReadWritePaths=/run/lock' 'DevicePolicy=closed' 'DeviceAllow=char-ttyUSB rw' \
    'RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6' 'MemoryDenyWriteExecute=yes'; do
    grep -qxF "$part" "$unit" || fail "the bridge's unit lacks $part"
done
grep -qx 'm qm7350-bridge dialout' "$root$prefix/lib/sysusers.d/qm7350-bridge.conf" ||
    fail "the bridge's user is not in dialout"
for key in broker port all credentials ca prefix allow-commands period keep-alive; do
    grep -q "^$key = " "$doc/examples/bridge.conf" || fail "the sample config lacks $key"
done
echo "bridge: unit, user, sample config"

# --- The dashboard's unit, user and sample config --------------------------------------------
unit=$root$prefix/lib/systemd/system/qm7350-dashboard@.service
for part in "ExecStart=$prefix/bin/qm7350ctl dashboard --config /etc/qm7350/dashboard/%i.conf" \
    'User=qm7350-dashboard' 'NoNewPrivileges=yes' 'ProtectSystem=strict'; do
    grep -qxF "$part" "$unit" || fail "the dashboard's unit lacks $part"
done
grep -q '^u qm7350-dashboard ' "$root$prefix/lib/sysusers.d/qm7350-dashboard.conf" ||
    fail "the dashboard's user is not declared"
for key in broker prefix http; do
    grep -q "^$key = " "$doc/examples/dashboard.conf" || fail "the dashboard's sample config lacks $key"
done
grep -qx 'http = 127.0.0.1:8080' "$doc/examples/dashboard.conf" ||
    fail "the dashboard's sample config does not keep to this computer"
echo "dashboard: unit, user, sample config"

# --- Answers without a display --------------------------------------------------------------
home=$work/home
mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
    XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/runtime LANG=C.UTF-8 LC_ALL= LANGUAGE=
headless() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }

version=$(headless "$bin/qm7350" --version) || fail "--version without a display: exit $?"
[[ $version == "qm7350 "[0-9]* ]] || fail "--version printed: $version"
[ "$version" = "qm7350 $changelog_version" ] ||
    fail "--version printed $version, the changelog has $changelog_version"
headless "$bin/qm7350" --help | grep -q -- '--port' || fail "--help without a display"
status=0
QT_QPA_PLATFORM=offscreen "$bin/qm7350" --no-such-option 2>"$work/unknown.txt" || status=$?
[ "$status" -eq 1 ] || fail "an unknown option: exit $status, expected 1"
grep -q 'no-such-option' "$work/unknown.txt" || fail "an unknown option is not named"
status=0
headless "$bin/qm7350" --no-such-option 2>"$work/unknown-headless.txt" || status=$?
[ "$status" -eq 1 ] || fail "an unknown option without a display: exit $status, expected 1"
grep -q 'no-such-option' "$work/unknown-headless.txt" || fail "an unknown option is not named"
echo "--version, --help without a display; unknown option exit 1"

# --- qm7350ctl without a display ------------------------------------------------------------
ctl=$bin/qm7350ctl
if ldd "$ctl" | grep -E 'libQt6(Gui|Widgets)'; then fail "qm7350ctl links a Qt GUI library"; fi
version=$(headless "$ctl" --version) || fail "qm7350ctl --version: exit $?"
[[ $version == "qm7350ctl "[0-9]* ]] || fail "qm7350ctl --version printed: $version"
headless "$ctl" --help | grep -q -- '--simulate' || fail "qm7350ctl --help"
status=0
headless "$ctl" frobnicate 2>"$work/ctl-unknown.txt" || status=$?
[ "$status" -eq 2 ] || fail "qm7350ctl with an unknown command: exit $status, expected 2"
grep -q frobnicate "$work/ctl-unknown.txt" || fail "qm7350ctl does not name the unknown command"
completion=$root$prefix/share/bash-completion/completions/qm7350ctl
proposed=$(bash -c 'source "$1"; COMP_WORDS=(qm7350ctl program ""); COMP_CWORD=2
    _qm7350ctl; echo "${COMPREPLY[*]}"' completion "$completion") ||
    fail "the bash completion does not load"
[ "$proposed" = "use get put check" ] || fail "the completion after 'program' is: $proposed"
# The sample config is read whole; what stops serve then is the credentials file it names.
status=0
headless "$ctl" serve --config "$doc/examples/bridge.conf" 2>"$work/serve.txt" || status=$?
[ "$status" -eq 6 ] || fail "serve with the sample config: exit $status, expected 6: $(cat "$work/serve.txt")"
echo "qm7350ctl: no Qt GUI library, --version, --help, exit 2, bash completion, sample config"

# --- The installed program at work ----------------------------------------------------------
# As a user who may not write the program's folder: root may write anywhere, so root runs it as
# nobody; anyone else makes the folder read-only.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    chown -R nobody:nogroup "$home"
else
    chmod a-w "$bin"
fi
user_data=$XDG_DATA_HOME/qm7350
run_as_user() { "${as_user[@]}" "$@"; }
run_as_user mkdir -p "$user_data"
printf '[Parameters]\r\nLanguage=1031\r\n' | run_as_user tee "$user_data/qm7350.cfg" >/dev/null

headless "${as_user[@]}" "$bin/qm7350" --help | grep -qF 'Steuerprogramm für den Thermostat' ||
    fail "--help is not German with Language=1031"

log=$work/run.txt
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="qm7350.startup.info=true" \
    "${as_user[@]}" "$bin/qm7350" --simulate 2>"$log" &
pid=$!
for _ in $(seq 1 600); do
    grep -q 'ready; data folder' "$log" && break
    kill -0 "$pid" 2>/dev/null || { cat "$log"; fail "the program ended before it was ready"; }
    sleep 0.1
done
grep -q 'ready; data folder' "$log" || { kill -KILL "$pid"; cat "$log"; fail "not ready in 60 s"; }
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
ready=$(grep 'ready; data folder' "$log")
echo "$ready"
[ "$status" -eq 0 ] || { cat "$log"; fail "exit code $status after SIGTERM, expected 0"; }
[[ $ready == *"data folder $user_data;"* ]] || fail "the data folder is not $user_data"
[[ $ready == *"language 1031;"* ]] || fail "the language is not 1031"
[[ $ready == *"catalogue $data/qm7350.DEU" ]] || fail "the catalogue is not $data/qm7350.DEU"
[ -f "$user_data/Log/EventLog.log" ] || fail "no event log in $user_data"
grep -q 'Language=1031' "$user_data/qm7350.cfg" || fail "the settings lost the language"
[ -z "$(find "$bin" -newer "$log" -print -quit)" ] || fail "the program wrote into $bin"
echo "installed program: German from the data folder, files in the per-user folder, clean exit"

# --- qm7350ctl as that user -----------------------------------------------------------------
headless "${as_user[@]}" "$ctl" --help | grep -qF 'Steuert den Thermostat' ||
    fail "qm7350ctl --help is not German with Language=1031"
json=$(headless "${as_user[@]}" "$ctl" --simulate status --json) || fail "qm7350ctl status: exit $?"
grep -q '"identity": "QM7350 FW 2.14 SN 004711"' <<<"$json" || fail "qm7350ctl status: $json"
rm -rf "$user_data/Telemetry"
headless "${as_user[@]}" "$ctl" --simulate watch --for 2.5 --period 1 >"$work/watch.txt" ||
    fail "qm7350ctl watch: exit $?"
[ "$(wc -l <"$work/watch.txt")" -ge 2 ] || fail "qm7350ctl watch printed: $(cat "$work/watch.txt")"
[ "$(find "$user_data/Telemetry" -name '*.csv' | wc -l)" -eq 1 ] ||
    fail "qm7350ctl watch wrote no telemetry journal in $user_data/Telemetry"
[ -z "$(find "$bin" -newer "$log" -print -quit)" ] || fail "qm7350ctl wrote into $bin"
echo "qm7350ctl: German, status as JSON, watch journalled in the per-user folder"
