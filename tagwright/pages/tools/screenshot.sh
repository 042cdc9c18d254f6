#!/bin/sh
# Renders the multi-read and RMC pages inside the main window, offscreen
# against the simulated reader, into tagwright/pages/doc.
# Usage: tagwright/pages/tools/screenshot.sh [build folder, default build/default]
set -eu
here=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-"$here/build/default"}
QT_QPA_PLATFORM=offscreen "$build/bin/tagwright_screenshot" \
  --multi "$here/tagwright/pages/doc/multi.png" --rmc "$here/tagwright/pages/doc/rmc.png"
echo "wrote tagwright/pages/doc/multi.png and rmc.png"
