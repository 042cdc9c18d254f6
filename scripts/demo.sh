#!/usr/bin/env bash
# A newcomer's first minute: installs what the project needs, builds only the
# programs it runs, and runs the main job against the built-in simulated
# reader (the reader is found, its version and identifier are read, a few
# inventory cycles fill the counted tag table, and a short inventory comes
# out as JSON lines). With a display it then opens the window program on a
# simulated reader too; --no-window skips that.
set -euo pipefail
cd "$(dirname "$0")/.."
window=1
for arg in "$@"; do
  case "$arg" in
    --no-window) window=0 ;;
    -h | --help)
      echo "usage: scripts/demo.sh [--no-window]"
      exit 0
      ;;
    *)
      echo "scripts/demo.sh: unknown option $arg (try --help)" >&2
      exit 1
      ;;
  esac
done
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || window=0

scripts/install-deps.sh
cmake --preset default >/dev/null
# Only what is run; the build's output is shown only when it fails.
build() {
  local log=build/default/demo-build.log
  if ! cmake --build --preset default --target "$@" >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
}
build tagwright-cli

cli=build/default/bin/tagwright-cli
show() {
  echo "\$ tagwright-cli $*"
  "$cli" "$@"
}
show --simulate info
echo
show --simulate inventory --repeat 3 --interval 200
echo
show --simulate inventory --format jsonl

if [ "$window" = 1 ]; then
  echo
  echo "\$ tagwright --simulate"
  build tagwright
  exec build/default/bin/tagwright --simulate
fi
