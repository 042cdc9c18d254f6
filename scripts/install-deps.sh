#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, tests and runs with;
# `install-deps.sh windows` those and the Windows cross build's with Wine. Runs as root (or through sudo); does nothing when everything is
# present.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  libgtest-dev libbenchmark-dev libcli11-dev clang-format
  qt6-base-dev qt6-base-dev-tools fonts-dejavu-core fonts-liberation
  libhidapi-dev libasound2-dev
  libmosquitto-dev mosquitto mosquitto-clients
  libgtk2.0-dev xvfb xauth
  help2man desktop-file-utils appstream dpkg-dev lintian
)
# The Windows tests need both lists: the cross build's, and the Linux
# build's for the simulators that scripts/wine-e2e.sh runs.
if [ "${1:-}" = windows ]; then
  packages+=(googletest g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
