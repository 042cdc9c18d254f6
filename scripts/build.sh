#!/usr/bin/env bash
# Configures and builds one preset (default: "default"); the windows preset
# installs its cross compiler and Wine first.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
if [ "$preset" = windows ]; then
  scripts/install-deps.sh windows
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
