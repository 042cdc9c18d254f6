#!/usr/bin/env bash
# Builds the Debian packages (libraries, development files, programs) into
# build/package/ and checks them with lintian; `package.sh windows` builds
# the Windows zip (the command lines with their DLLs) into build/windows/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = windows ]; then
  scripts/build.sh windows
  cd build/windows
  rm -f ./*.zip
  cpack -G ZIP
  cmake -E tar tf ./*.zip
  exit 0
fi
scripts/install-deps.sh
scripts/build.sh package
cd build/package
rm -f ./*.deb
cpack -G DEB
ls -l ./*.deb
# Errors fail the build; warnings and notes are shown.
lintian --fail-on error --no-tag-display-limit ./*.deb
