#!/bin/sh
# Pictures of the window programs for the READMEs, taken offscreen against
# the simulated reader. Usage: scripts/screenshots.sh [build folder]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build/default"}
QT_QPA_PLATFORM=offscreen "$build/bin/tagwright_screenshot" \
    "$here/tagwright/docs/discovery.png" "$here/tagwright/docs/main-window.png"
echo "wrote tagwright/docs/discovery.png and tagwright/docs/main-window.png"
QT_QPA_PLATFORM=offscreen "$build/bin/tagwright_reader_screenshot" \
    "$here/tagwright/pages/reader/doc/reader-page.png"
echo "wrote tagwright/pages/reader/doc/reader-page.png"
