#!/bin/sh
# Renders the dialog offscreen into ferrow/doc/ferrow.png.
# Usage: ferrow/tools/screenshot.sh [build folder, default build/default]
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$here/build/default"}
QT_QPA_PLATFORM=offscreen "$build/bin/ferrow_screenshot" "$here/ferrow/doc/ferrow.png"
echo "wrote ferrow/doc/ferrow.png"
