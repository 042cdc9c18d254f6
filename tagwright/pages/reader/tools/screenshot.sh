#!/bin/sh
# Renders the reader page inside the main window after EPC, TID and Read,
# offscreen against the simulated reader, into
# tagwright/pages/reader/doc/reader-page.png.
# Usage: tagwright/pages/reader/tools/screenshot.sh [build folder, default build/default]
set -eu
here=$(cd "$(dirname "$0")/../../../.." && pwd)
build=${1:-"$here/build/default"}
QT_QPA_PLATFORM=offscreen "$build/bin/tagwright_screenshot" \
    --reader "$here/tagwright/pages/reader/doc/reader-page.png"
echo "wrote tagwright/pages/reader/doc/reader-page.png"
