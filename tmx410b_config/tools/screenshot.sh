#!/bin/sh
# Renders the configuration window offscreen against the simulated reader,
# each page inside the window as a user sees it, into tmx410b_config/doc/.
# Usage: tmx410b_config/tools/screenshot.sh [build folder, default build/default]
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$here/build/default"}
doc="$here/tmx410b_config/doc"
mkdir -p "$doc"
shot() { QT_QPA_PLATFORM=offscreen "$build/bin/tmx_config_screenshot" "$doc/$1" "$2"; }
shot setting.png Setting
shot read_page.png Read
shot uhf_page.png UHF/EPC
shot command_page.png Command
echo "wrote tmx410b_config/doc/setting.png, read_page.png, uhf_page.png and command_page.png"
QT_QPA_PLATFORM=offscreen "$build/bin/tmx_pages_screenshot" "$doc/card_page.png" \
    "$doc/firmware_page.png" "$doc/test_page.png"
echo "wrote tmx410b_config/doc/card_page.png, firmware_page.png and test_page.png"
