#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package: installs what is missing, makes a release build without tests and
# packs it with CPack. The package's dependencies are found from the binaries (dpkg-shlibdeps).
# Then Debian's own checks (lintian) judge it: an error fails the script, warnings are printed.
# Extra CMake options pass through, e.g. -DQM_PACKAGE_MAINTAINER="Name <address>".
#   scripts/package.sh [CMAKE OPTIONS...]  ->  build/package/qm7350_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

build=build/package
# Debian's hardening flags (stack protector, fortified functions, read-only relocations bound
# at start-up).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" "$@"
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/qm7350_*.deb
(cd "$build" && cpack -G DEB)
package=$(ls "$build"/qm7350_*.deb)
dpkg-deb --info "$package" | sed -n '/Package:/,$p'
echo "lintian:"
lintian --fail-on error "$package"
echo "$package"
