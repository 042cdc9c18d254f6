#!/bin/sh
# Renders the configuration window offscreen, Setting page after a connect to
# the simulated reader, into tmx410b_config/doc/setting.png.
# Usage: tmx410b_config/tools/screenshot.sh [build folder, default build/default]
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$here/build/default"}
mkdir -p "$here/tmx410b_config/doc"
QT_QPA_PLATFORM=offscreen "$build/bin/tmx_config_screenshot" "$here/tmx410b_config/doc/setting.png"
echo "wrote tmx410b_config/doc/setting.png"
QT_QPA_PLATFORM=offscreen "$build/bin/tmx_pages_screenshot" "$here/tmx410b_config/doc/card_page.png" \
    "$here/tmx410b_config/doc/firmware_page.png" "$here/tmx410b_config/doc/test_page.png"
echo "wrote tmx410b_config/doc/card_page.png, firmware_page.png and test_page.png"
