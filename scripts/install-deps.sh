#!/usr/bin/env bash
# Installs what the project needs on a Debian 12 machine: compilers for both targets,
# the drawing libraries and fonts, the live panel's server and file libraries, the
# test tools, chromium and node for the browser tests, and 32-bit wine to run the
# Windows build; then fetches the Debian source packages that the build compiles
# itself (FreeType for both targets, libpng and GeographicLib for the Windows one: see
# cmake/DebianSources.cmake).
set -euo pipefail

packages=(
  build-essential dpkg-dev cmake ninja-build pkg-config
  g++-mingw-w64-i686 mingw-w64-tools libz-mingw-w64-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang-14 libclang-rt-14-dev llvm-14
  libcairo2-dev libimagequant-dev libpng-dev
  libgeographiclib-dev libtomlplusplus-dev libwebp-dev libgif-dev
  fontconfig fonts-dejavu-core fonts-dseg fonts-liberation2
  libboost1.81-dev nlohmann-json3-dev libcli11-dev
  chromium nodejs
  wine wine32 file
)

# FlightGear, for flying the panel with a real simulator and for its test:
# 1.8 GB to fetch, 3 GB installed, so only with --flightgear (the test
# command and scripts/flightgear.sh ask for it).
# Installed with what they recommend: the Mesa drivers that draw its window
# come that way.
flightgear_packages=()
for argument in "$@"; do
  case "$argument" in
    --flightgear) flightgear_packages=(flightgear xvfb dbus-x11) ;;
    *) echo "usage: bash scripts/install-deps.sh [--flightgear]" >&2; exit 2 ;;
  esac
done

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
missing_flightgear=()
for p in "${flightgear_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing_flightgear+=("$p")
done
if [ ${#missing_flightgear[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  echo "Installing FlightGear (1.8 GB to fetch): ${missing_flightgear[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing_flightgear[@]}" >/dev/null
fi

# Debian's source packages, unpacked with Debian's patches applied, each under
# the name of its source package. The machine's own list of Debian's archive
# is read for sources too, in a private apt state, so its apt setup stays as it is.
sources=/usr/local/src/debian
source_packages=(freetype libpng1.6 geographiclib)
wanted=()
for p in "${source_packages[@]}"; do
  [ -f "$sources/$p/CMakeLists.txt" ] || wanted+=("$p")
done
if [ ${#wanted[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  state=$(mktemp -d)
  trap 'rm -rf "$state"' EXIT
  chmod 755 "$state"
  mkdir -p "$state/lists/partial"
  # Every stanza of Debian's deb822 list, or every line of a one-line list,
  # that names Debian's archive keyring or its archive folders, as a source.
  for list in /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" } /debian-archive-keyring/ { sub(/Types: *deb\n/, "Types: deb-src\n"); print }' "$list"
  done >"$state/sources.sources"
  [ -f /etc/apt/sources.list ] && grep -E '^deb .*/debian(-security)?/? ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$state/sources.list" || true
  apt_options=(-o "Dir::Etc::SourceList=$state/sources.list" -o "Dir::Etc::SourceParts=$state"
               -o "Dir::State::Lists=$state/lists")
  echo "Fetching Debian's sources of: ${wanted[*]}"
  $sudo_cmd mkdir -p "$sources"
  $sudo_cmd apt-get "${apt_options[@]}" update -qq
  for p in "${wanted[@]}"; do
    # The newest version; else the release's own, where an update's files
    # are not (yet) in the archive.
    (cd "$sources" && { $sudo_cmd apt-get "${apt_options[@]}" source -qq "$p" >/dev/null 2>&1 ||
      $sudo_cmd apt-get "${apt_options[@]}" source -qq "$p/$(. /etc/os-release && echo "$VERSION_CODENAME")" >/dev/null; })
    unpacked=$(cd "$sources" && ls -d "$p"-*/ | sort -V | tail -n 1)
    $sudo_cmd ln -sfn "${unpacked%/}" "$sources/$p"
  done
fi
