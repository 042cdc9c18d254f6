#!/usr/bin/env bash
# Runs a Windows program under wine64 in a private Wine prefix
# (UHF_WINEPREFIX, else the folder wine/ beside the program's bin/ folder),
# booted on first use, without a display and without Wine's own chatter,
# on a Wine server started apart from the program.
set -euo pipefail
program=$1
shift
if [ -z "${UHF_WINEPREFIX:-}" ]; then
  UHF_WINEPREFIX=$(cd "$(dirname "$program")/.." && pwd)/wine
fi
export WINEPREFIX=$UHF_WINEPREFIX WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=$(command -v wineserver64 || command -v wineserver)
mkdir -p "$WINEPREFIX"
# One start at a time: tests started in parallel share the prefix. A Wine
# server and its services (wineboot starts them) that the program started
# itself would hold the program's output open for seconds after it ends,
# and the test with it; started here they have their output elsewhere, and
# stay for the next program (a minute after the last one ends).
(
  flock 9
  if "$wineserver" -p60 >/dev/null 2>&1 </dev/null 9>&- || [ ! -f "$WINEPREFIX/.booted" ]; then
    "$wine" wineboot -i >/dev/null 2>&1 </dev/null 9>&-
    touch "$WINEPREFIX/.booted"
  fi
) 9>"$WINEPREFIX.lock"
exec "$wine" "$program" "$@"
