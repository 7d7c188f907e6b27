#!/usr/bin/env bash
# Installs what the project needs on a Debian 12 machine: compilers for both targets,
# the drawing and font libraries, the live panel's server and file libraries, the test
# tools, chromium and node for the browser tests, and 32-bit wine to run the Windows build.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  g++-mingw-w64-i686 mingw-w64-tools
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libcairo2-dev libimagequant-dev libpng-dev libfreetype-dev libfontconfig-dev
  fontconfig fonts-dejavu-core fonts-dseg fonts-liberation2
  libboost1.81-dev nlohmann-json3-dev libtomlplusplus-dev
  chromium nodejs
  wine wine32 file
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Debian's npm, unless the nodejs installed already brings its own.
command -v npm >/dev/null || missing+=(npm)
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  need_update=1
fi
if [ ${#missing[@]} -gt 0 ] || [ -n "${need_update:-}" ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  echo "Installing: ${missing[*]:-(package lists only)}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
