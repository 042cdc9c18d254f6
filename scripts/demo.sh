#!/usr/bin/env bash
# A newcomer's first minute: installs what the project needs, builds only the
# programs it runs, and runs the main job against the built-in simulated
# reader (the reader is found, its version and identifier are read, a few
# inventory cycles fill the counted tag table, and a short inventory comes
# out as JSON lines), turns an EPC URI into the tag's hex and back, and
# commissions two blank tags that it puts into a simulated reader's field one
# after the other. With a display it then opens the window program on a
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
build tagwright-cli uhf-reader-sim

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
echo
show epc-encode urn:epc:tag:sgtin-96:3.0614141.812345.6789
show epc-decode 3074257BF7194E4000001A85

# Commissioning: a simulated reader of its own (in a private port map), whose
# field this script fills the way an operator lays tags on the reader.
work=$(mktemp -d)
sim_pid=
cli_pid=
cleanup() {
  [ -z "$cli_pid" ] || kill "$cli_pid" 2>/dev/null || true
  [ -z "$sim_pid" ] || kill "$sim_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  sim_pid=
  rm -rf "$work"
}
trap cleanup EXIT
export UHF_TOOLS_RUNTIME_DIR="$work/run"
cat >"$work/tags" <<'TAGS'
tag epc=E28011700000020A00000001 tid=E28011702000015A0B1C0001 field=out
tag epc=E28011700000020A00000002 tid=E28011702000015A0B1C0002 field=out
TAGS
mkfifo "$work/field"
build/default/bin/uhf-reader-sim --port COM70 --scenario "$work/tags" <"$work/field" >"$work/sim.out" 2>&1 &
sim_pid=$!
exec 3>"$work/field"
# Waits up to 10 s for a file to hold N lines.
wait_lines() {
  for _ in $(seq 200); do
    [ -f "$2" ] && [ "$(wc -l <"$2")" -ge "$1" ] && return 0
    sleep 0.05
  done
  echo "scripts/demo.sh: the simulated reader or the commission did not go on" >&2
  exit 1
}
wait_lines 1 "$work/sim.out"
echo
echo "\$ tagwright-cli --port COM70 commission 'urn:epc:id:sgtin:0614141.812345.{serial}' --count 2 --log commission.csv"
"$cli" --port COM70 commission 'urn:epc:id:sgtin:0614141.812345.{serial}' --count 2 \
  --log "$work/commission.csv" &
cli_pid=$!
for tag in 1 2; do
  echo "(tag $tag onto the reader)"
  echo "enter $tag" >&3
  wait_lines $((tag + 1)) "$work/commission.csv"
  echo "(tag $tag off the reader)"
  echo "leave $tag" >&3
done
wait "$cli_pid"
cli_pid=
echo "\$ cat commission.csv"
cat "$work/commission.csv"
exec 3>&-
cleanup
trap - EXIT
unset UHF_TOOLS_RUNTIME_DIR

if [ "$window" = 1 ]; then
  echo
  echo "\$ tagwright --simulate"
  build tagwright
  exec build/default/bin/tagwright --simulate
fi
