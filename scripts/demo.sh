#!/usr/bin/env bash
# Installs what the project needs, builds, and runs the main job against the
# built-in simulated reader.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh default >/dev/null
exec build/default/bin/corvel-probe --simulate
