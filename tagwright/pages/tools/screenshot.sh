#!/bin/sh
# Renders the multi-read and RMC pages offscreen into tagwright/pages/doc.
# Usage: tagwright/pages/tools/screenshot.sh [build folder, default build/default]
set -eu
here=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-"$here/build/default"}
QT_QPA_PLATFORM=offscreen "$build/bin/tagwright_pages_screenshot" \
  "$here/tagwright/pages/doc/multi.png" "$here/tagwright/pages/doc/rmc.png"
echo "wrote tagwright/pages/doc/multi.png and rmc.png"
