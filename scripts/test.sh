#!/usr/bin/env bash
# Installs what the project needs, builds the default preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh default
ctest --preset default -j "$(scripts/ctest-jobs.sh)"
