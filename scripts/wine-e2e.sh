#!/usr/bin/env bash
# End to end on Windows, under Wine: the Windows command lines of the
# `windows` build talk through Wine's COM ports to the Linux simulators of
# the `default` build. Each simulator's pty is linked as a COM port of a
# private Wine prefix and listed in that prefix's SERIALCOMM key, as a USB
# serial driver would list it, so discover finds it through the registry.
#
#   scripts/wine-e2e.sh [WINDOWS_BIN [LINUX_BIN]]
set -euo pipefail
cd "$(dirname "$0")/.."
win_bin=$(realpath "${1:-build/windows/bin}")
linux_bin=$(realpath "${2:-build/default/bin}")
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)

work=$(mktemp -d "${TMPDIR:-/tmp}/uhf-wine-e2e.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  WINEPREFIX=$work/prefix /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
export UHF_TOOLS_RUNTIME_DIR=$work/run
mkdir -m 700 "$UHF_TOOLS_RUNTIME_DIR"

# SERIALCOMM is a volatile key, as on Windows: it lasts as long as the Wine
# server, which would end a few seconds after each program without -p.
mkdir -p "$WINEPREFIX"
/usr/lib/wine/wineserver64 -p >/dev/null 2>&1
start=$(date +%s%N)
"$wine" wineboot -i >/dev/null 2>&1 </dev/null
echo "wine prefix booted in $(( ($(date +%s%N) - start) / 1000000 )) ms"

passed=0
failed=0
check() {  # check NAME EXPECTED_EXIT PATTERN -- COMMAND...
  local name=$1 want=$2 pattern=$3
  shift 4
  local out rc=0
  # A hang is a failure too, not a stalled run.
  out=$(timeout 120 "$@" 2>&1) || rc=$?
  if [ "$rc" -eq "$want" ] && grep -qE -- "$pattern" <<<"$out"; then
    echo "ok   $name"
    passed=$((passed + 1))
  else
    echo "FAIL $name (exit $rc, wanted $want and /$pattern/)"
    sed 's/^/     | /' <<<"$out"
    failed=$((failed + 1))
  fi
}

# Starts a simulator registered as PORT, then makes its pty Wine's COM port
# and lists it under DEVICE in SERIALCOMM.
serve() {  # serve PORT DEVICE COMMAND...
  local port=$1 device=$2
  shift 2
  "$@" --port "$port" >"$work/$port.log" 2>&1 &
  pids+=($!)
  local entry=$UHF_TOOLS_RUNTIME_DIR/serial/$port.port
  for _ in $(seq 100); do [ -f "$entry" ] && break; sleep 0.05; done
  local pty
  pty=$(sed -n 's/^path=//p' "$entry")
  [ -n "$pty" ] || { echo "$port: the simulator did not start"; cat "$work/$port.log"; exit 1; }
  local com
  com=$(tr '[:upper:]' '[:lower:]' <<<"$port")
  ln -sfn "$pty" "$WINEPREFIX/dosdevices/$com"
  "$wine" reg add 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v "$device" /t REG_SZ /d "$port" /f \
    >/dev/null 2>&1
}

serve COM5 '\Device\ProlificSerial5' "$linux_bin/uhf-reader-sim"
serve COM6 '\Device\Serial6' "$linux_bin/tmx-reader-sim" --serial
# A reader that never answers: the read time-outs end each wait.
serve COM7 '\Device\ProlificSerial7' "$linux_bin/uhf-reader-sim" --fault silence

# The serial backend's own cases on a line; the reader on COM8 is theirs.
serve COM8 '\Device\ProlificSerial8' "$linux_bin/uhf-reader-sim"
check "serial port on a line (platform_serial_win32_tests)" 0 "PASSED .* 7 tests" -- \
  env UHF_TEST_COM_PORT=COM8 "$wine" "$win_bin/platform_serial_win32_tests.exe" \
  --gtest_filter='SerialLineWin32.*'

# Short names for the two command lines, as programs (check runs them under timeout).
mkdir "$work/bin"
printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$wine" "$win_bin/tagwright-cli.exe" >"$work/bin/tw"
printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$wine" "$win_bin/tmx410b-cli.exe" >"$work/bin/tmx"
chmod +x "$work/bin/tw" "$work/bin/tmx"
PATH=$work/bin:$PATH

check "tagwright-cli info" 0 "Firmware version: V1.00 UHF SIM" -- tw --port COM5 info
check "tagwright-cli info: COM5 at 38400 8N1" 0 "Port: COM5 , 38400, n, 8, 1" -- tw --port COM5 info
check "tagwright-cli inventory --repeat 2" 0 "Cycle 2 of 2" -- tw --port COM5 inventory --repeat 2
check "tagwright-cli write" 0 "words is written" -- tw --port COM5 write user 0 1 CAFE
check "tagwright-cli read" 0 "CAFE" -- tw --port COM5 read user 0 1
check "tagwright-cli --log" 0 "Firmware version" -- tw --port COM5 --log "Z:$work/run.log" info
check "the log file, appended on Windows" 0 "V1.00 UHF SIM" -- cat "$work/run.log"
check "tagwright-cli --log on a device" 1 "Cannot write the log file NUL" -- tw --port COM5 --log NUL info
check "tagwright-cli discover (SERIALCOMM)" 0 "Reader found on COM5" -- tw discover
check "tagwright-cli --publish refused" 1 "--publish is not part of this build" -- \
  tw --port COM5 inventory --publish mqtt://127.0.0.1/uhf
check "tagwright-cli --simulate refused" 1 "not available on Windows" -- tw --simulate info
check "tagwright-cli on a missing port" 2 "No reader answered on COM9" -- tw --port COM9 info
check "tagwright-cli on a silent reader" 2 "No reader answered on COM7" -- tw --port COM7 info
check "tmx410b-cli info" 0 "Connected : TMX-410B" -- tmx --port COM6 info
check "tmx410b-cli settings" 0 "^power=[0-9]+" -- tmx --port COM6 settings
check "tmx410b-cli on a silent port" 2 "no reader on COM7" -- tmx --port COM7 info
check "tmx410b-cli --simulate refused" 1 "not available on Windows" -- tmx --simulate --port COM6 info

# File names beyond the ANSI code page, in a folder of such a name: the
# command line arrives as UTF-16 and every file call is a ...W call.
names=$work/Папка
mkdir -p "$names"
check "tagwright-cli --log, a Cyrillic, Japanese and emoji name" 0 "Firmware version" -- \
  tw --port COM5 --log "Z:$names/журнал ログ 📡.log" info
check "the log file of that name" 0 "V1.00 UHF SIM" -- cat "$names/журнал ログ 📡.log"
check "tagwright-cli --output, a Cyrillic name" 0 ".*" -- \
  tw --port COM5 inventory --format csv --output "Z:$names/метки.csv"
check "the --output file of that name" 0 "." -- cat "$names/метки.csv"
check "tmx410b-cli cards save, a Japanese name" 0 "Command ok" -- \
  tmx --port COM6 cards save --start 1 --end 2 "Z:$names/カード.txt"
check "the card file of that name" 0 "^001" -- cat "$names/カード.txt"
printf 'IMAGE-BYTES' >"$work/image.bin"
check "wfw-pack, a Cyrillic name" 0 ".*" -- \
  "$wine" "$win_bin/wfw-pack.exe" TMX410B 1.02 "Z:$work/image.bin" "Z:$names/прошивка.wfw"
check "wfw-pack --unpack, an emoji name" 0 "TMX410B" -- \
  "$wine" "$win_bin/wfw-pack.exe" --unpack "Z:$names/прошивка.wfw" "Z:$names/образ 📦.bin"
check "the unpacked image of that name" 0 "IMAGE-BYTES" -- cat "$names/образ 📦.bin"
# Past 260 characters, and at the edge where a save's temporary name went over.
deep="Z:$work"
while [ ${#deep} -lt 200 ]; do deep="$deep/dddddddddddddddddddd"; done
mkdir -p "${deep#Z:}"
for length in 255 260 300; do
  long=$deep/$(printf 'f%.0s' $(seq $((length - ${#deep} - 5))))
  long=$long.wfw
  check "wfw-pack to a path of $length characters" 0 ".*" -- \
    "$wine" "$win_bin/wfw-pack.exe" TMX410B 1.02 "Z:$work/image.bin" "$long"
  check "wfw-pack --unpack of a path of $length characters" 0 "TMX410B" -- \
    "$wine" "$win_bin/wfw-pack.exe" --unpack "$long"
done

# Two programs on one --log: every line whole, none lost. A third, at the
# same time on a reader of its own, logs alone: the count to compare with.
serve COM10 '\Device\ProlificSerial10' "$linux_bin/uhf-reader-sim"
both="Z:$work/both.log"
tw --port COM5 --log "$both" inventory --repeat 20 >/dev/null 2>&1 &
first=$!
tw --port COM10 --log "Z:$work/alone.log" inventory --repeat 20 >/dev/null 2>&1 &
third=$!
tw --port COM8 --log "$both" inventory --repeat 20 >/dev/null 2>&1 || true
wait "$first" "$third" || true
alone=$(wc -l <"$work/alone.log")
check "two programs on one --log: as many lines as each alone, twice" 0 "^$((2 * alone))\$" -- \
  sh -c "wc -l <'$work/both.log'"
check "two programs on one --log: no line broken" 1 "^$" -- \
  grep -avE '^[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9:]{12}\[[^]]*\] .*'$'\r''$' "$work/both.log"

# Device names are no files, in any case and with any extension.
check "tagwright-cli --log nul.txt" 1 "nul.txt: is a device name, not a file" -- \
  tw --port COM5 --log nul.txt info
check "tagwright-cli --log COM8" 1 "COM8: is a device name, not a file" -- \
  tw --port COM5 --log COM8 info
check "tagwright-cli --output Lpt1.csv" 1 "is a device name, not a file" -- \
  tw --port COM5 inventory --format csv --output Lpt1.csv
check "tmx410b-cli cards save to NUL" 4 "cannot write NUL.txt: is a device name, not a file" -- \
  tmx --port COM6 cards save --start 1 --end 2 NUL
check "wfw-pack to con.wfw" 1 "cannot write con.wfw: is a device name, not a file" -- \
  "$wine" "$win_bin/wfw-pack.exe" TMX410B 1.02 "Z:$work/image.bin" con.wfw

# Serial details: every port name form the README lists, and a port that
# another program holds.
check "tagwright-cli --port \\\\.\\COM5" 0 "Firmware version: V1.00 UHF SIM" -- tw --port '\\.\COM5' info
check "tagwright-cli --port com5:" 0 "Firmware version: V1.00 UHF SIM" -- tw --port com5: info
check "tmx410b-cli --port \\\\.\\COM6" 0 "Connected : TMX-410B" -- tmx --port '\\.\COM6' info
check "tmx410b-cli --port COM6:" 0 "Connected : TMX-410B" -- tmx --port COM6: info
tmx --port COM6 test >"$work/holder.out" 2>&1 &
holder=$!
pids+=("$holder")
for _ in $(seq 100); do grep -q . "$work/holder.out" && break; sleep 0.1; done
check "tmx410b-cli on a port another program holds" 2 "in use by another program" -- \
  tmx --port COM6 info
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
