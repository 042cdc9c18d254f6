#!/usr/bin/env bash
# Builds the Debian packages (libraries, development files, programs) into
# build/package/ and checks them with lintian.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh package
cd build/package
rm -f ./*.deb
cpack -G DEB
ls -l ./*.deb
# Errors fail the build; warnings and notes are shown.
lintian --fail-on error --no-tag-display-limit ./*.deb
