#!/usr/bin/env bash
# Installs what the project needs, builds, and runs the main job against the
# built-in simulated reader: the reader is found, its version and identifier
# are read, and a few inventory cycles fill the counted tag table.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh default >/dev/null
cli=build/default/bin/tagwright-cli
echo "\$ tagwright-cli --simulate info"
"$cli" --simulate info
echo
echo "\$ tagwright-cli --simulate inventory --repeat 3 --interval 200"
"$cli" --simulate inventory --repeat 3 --interval 200
