#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the project needs. Quick when everything is there.
# Who needs what, beyond the build: xvfb, x11-utils (xwininfo) and fonts-dejavu-core for the
# smoke run; desktop-file-utils and appstream for the installation test; dpkg-dev, file and
# lintian for scripts/package.sh; dbus-daemon for the alert tests; mosquitto,
# mosquitto-clients and openssl (a TLS broker's certificates) for the broker tests; chromium,
# chromium-driver and python3-selenium for the dashboard's page in a browser; clang-14
# and libclang-rt-14-dev for the fuzz targets; clang-format for the sources' formatting;
# bash-completion for the completion test's second run;
# qt6-translations-l10n for Qt's own texts (Yes/No, file dialogs) in Russian and German;
# poppler-utils (pdftoppm, pdftotext) for the report tests, which render its PDF.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libqcustomplot-dev
  libserialport-dev libgtest-dev libgmock-dev libbenchmark-dev libmosquitto-dev
  qt6-translations-l10n xvfb x11-utils fonts-dejavu-core clang-format
  desktop-file-utils appstream dpkg-dev file lintian dbus-daemon mosquitto mosquitto-clients
  openssl bash-completion qt6-httpserver-dev qt6-websockets-dev chromium chromium-driver
  python3-selenium poppler-utils
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
