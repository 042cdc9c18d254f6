#!/usr/bin/env bash
# Installs a build into a fresh prefix, then, with nothing of the build
# folder on the library path:
#  - runs the reader utility's command line from there on its simulated reader,
#  - builds and runs a program of someone else's against the installed package.
set -euo pipefail
build=$1
consumer_src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
unset LD_LIBRARY_PATH

bin=$prefix/bin/tagwright-cli
runpath=$(readelf -d "$bin" | grep -E 'R(UN)?PATH' || true)
echo "run path: $runpath"
grep -q '\$ORIGIN/\.\./lib' <<<"$runpath" || { echo "no relative run path"; exit 1; }
if grep -q "$build" <<<"$runpath"; then echo "run path names the build folder"; exit 1; fi
ldd "$bin" | grep libcorvel | grep -q "$prefix/" || { echo "libcorvel not taken from the prefix"; ldd "$bin"; exit 1; }

for f in lib/libcorvel.so.1 lib/libqublink.so.1 include/corvel/corvel.h include/qublink/qublink.h \
         lib/cmake/UhfTools/UhfToolsConfig.cmake lib/udev/rules.d/70-uhf-tools.rules; do
  [ -e "$prefix/$f" ] || { echo "missing in the installation: $f"; exit 1; }
done
# The rule matches the identifiers the programs were built with.
ids=$build/generated/uhf/bridge_ids.h
vendor=$(sed -n 's/.*kBridgeVendorId = 0x\([0-9a-f]*\);/\1/p' "$ids")
product=$(sed -n 's/.*kBridgeProductId = 0x\([0-9a-f]*\);/\1/p' "$ids")
grep -qF "ATTRS{idVendor}==\"$vendor\", ATTRS{idProduct}==\"$product\"" \
  "$prefix/lib/udev/rules.d/70-uhf-tools.rules" || { echo "udev rule and $ids differ"; exit 1; }
if command -v help2man >/dev/null; then
  [ -e "$prefix/share/man/man1/tagwright-cli.1.gz" ] || { echo "missing manual page"; exit 1; }
fi

out=$("$bin" --simulate info)
echo "$out"
grep -q . <<<"$out"

cmake -S "$consumer_src" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
"$work/consumer/list_ports" | grep -q linked
