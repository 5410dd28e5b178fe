#!/usr/bin/env bash
# Installs what a fresh Debian 12 needs to build, run and test nmodtool. Skips the work when all is there.
set -euo pipefail
packages=(cmake g++ ninja-build pkg-config qt6-base-dev qt6-base-private-dev qt6-serialport-dev libqt6sql6-sqlite qt6-translations-l10n
          fonts-wqy-microhei)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
