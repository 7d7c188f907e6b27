#!/usr/bin/env bash
# Installs what the project needs on a Debian 12 machine: compilers for both targets,
# the drawing and font libraries, the test tools, and 32-bit wine to run the Windows build.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  g++-mingw-w64-i686 mingw-w64-tools
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libcairo2-dev libimagequant-dev libpng-dev libfreetype-dev libfontconfig-dev
  libgeographiclib-dev libtomlplusplus-dev libwebp-dev libgif-dev
  fontconfig fonts-dejavu-core fonts-dseg fonts-liberation2
  wine wine32 file
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  need_update=1
fi
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
if [ ${#missing[@]} -gt 0 ] || [ -n "${need_update:-}" ]; then
  echo "Installing: ${missing[*]:-(package lists only)}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# GeographicLib for the win32 build: Debian packages it for Linux only, so its
# Debian source package is built with the project's MinGW toolchain and
# installed into the MinGW tree. The source comes from the machine's own
# Debian sources, read as source lists in a folder of its own.
mingw_root=/usr/i686-w64-mingw32
if [ ! -f "$mingw_root/lib/libGeographicLib.a" ]; then
  echo "Building GeographicLib for MinGW from its Debian source package"
  project=$(cd "$(dirname "$0")/.." && pwd)
  work=$(mktemp -d)
  chmod 755 "$work"  # apt fetches as its own user
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/parts" "$work/lists/partial"
  for sources in /etc/apt/sources.list.d/*.sources; do
    [ -f "$sources" ] && sed 's/^Types:.*/Types: deb-src/' "$sources" >"$work/parts/$(basename "$sources")"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$work/sources.list"
  else
    : >"$work/sources.list"
  fi
  apt_source=(-o Dir::Etc::SourceList="$work/sources.list" -o Dir::Etc::SourceParts="$work/parts"
              -o Dir::State::Lists="$work/lists")
  $sudo_cmd apt-get -qq "${apt_source[@]}" update
  (cd "$work" && $sudo_cmd apt-get -qq "${apt_source[@]}" source --download-only geographiclib >/dev/null 2>&1)
  tar -xzf "$work"/geographiclib_*.orig.tar.gz -C "$work"
  cmake -S "$(echo "$work"/GeographicLib-*)" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$project/cmake/toolchain-i686-w64-mingw32.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_CXX_FLAGS="-msse2 -mfpmath=sse" -DCMAKE_INSTALL_PREFIX="$mingw_root" >/dev/null
  cmake --build "$work/build" >/dev/null
  $sudo_cmd cmake --install "$work/build" >/dev/null
fi
