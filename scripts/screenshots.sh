#!/bin/sh
# Pictures of the window programs for the READMEs, taken offscreen against
# the simulated devices: every folder's own screenshot script, in turn.
# Usage: scripts/screenshots.sh [build folder, default build/default]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build/default"}
QT_QPA_PLATFORM=offscreen "$build/bin/tagwright_screenshot" \
    --discovery "$here/tagwright/docs/discovery.png" --main "$here/tagwright/docs/main-window.png"
echo "wrote tagwright/docs/discovery.png and tagwright/docs/main-window.png"
for script in tagwright/pages/reader/tools/screenshot.sh tagwright/pages/tools/screenshot.sh \
              ferrow/tools/screenshot.sh tmx410b_config/tools/screenshot.sh; do
    if [ -x "$here/$script" ]; then
        "$here/$script" "$build"
    fi
done
