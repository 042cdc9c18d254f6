#!/usr/bin/env bash
# Runs a Windows program under wine64 in a private Wine prefix
# (UHF_WINEPREFIX, else the folder wine/ beside the program's bin/ folder),
# booted on first use, without a display and without Wine's own chatter.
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
if [ ! -f "$WINEPREFIX/.booted" ]; then
  mkdir -p "$WINEPREFIX"
  # One boot at a time: tests started in parallel share the prefix.
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.booted" ]; then
      "$wine" wineboot -i >/dev/null 2>&1 </dev/null
      touch "$WINEPREFIX/.booted"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec "$wine" "$program" "$@"
