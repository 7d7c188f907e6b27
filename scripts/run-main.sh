#!/usr/bin/env bash
# What a user runs: installs what is missing, builds the release build of the
# Linux modules, host and tools (build/release) and the .gau modules
# (build/win32) side by side, draws the whole panel of .gau modules at a
# sample flight state into build/panel.png, and serves the live panel at the
# same state until Ctrl-C. --no-serve stops after the picture; --port N
# serves on port N (default 8080).
#
# It prints its steps; what apt-get, the compilers and wine say goes to the
# logs in build/logs/, and a step that fails names its log and shows its end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

usage() { echo "usage: bash scripts/run-main.sh [--no-serve] [--port N]" >&2; exit 2; }
serve=1
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --no-serve) serve=0 ;;
    --port) [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+$ ]] || usage; port=$2; shift ;;
    *) usage ;;
  esac
  shift
done

logs=build/logs
mkdir -p "$logs"
started=$SECONDS
# Runs a command with its output in a log; on failure names the log, shows
# its end and stops.
logged() {
  local log=$1 what=$2
  shift 2
  if ! "$@" >"$log" 2>&1; then
    echo "failed: $what. The end of $root/$log:" >&2
    tail -n 25 "$log" >&2
    exit 1
  fi
}

echo "Checking the packages (apt-get installs what is missing and may ask for your password)"
logged "$logs/install.log" "installing the packages" bash scripts/install-deps.sh

source scripts/build-jobs.sh
jobs=$(build_jobs 1100)
# The two builds run at once and share the jobs; each build's own
# sub-builds (FreeType, libpng, GeographicLib, the art program) take its share.
build() {
  local preset=$1 share=$2
  cmake --preset "$preset" && CMAKE_BUILD_PARALLEL_LEVEL=$share cmake --build --preset "$preset" -j "$share"
}
build_started=$SECONDS
echo "Building with $jobs jobs: the Linux modules, host and tools (build/release), the .gau modules (build/win32)"
if [ "$jobs" -ge 2 ]; then
  build release $(((jobs + 1) / 2)) >"$logs/release.log" 2>&1 &
  release=$!
  build win32 $((jobs / 2)) >"$logs/win32.log" 2>&1 &
  win32=$!
  failed=""
  wait $release || failed="$failed release"
  wait $win32 || failed="$failed win32"
  for preset in $failed; do
    echo "failed: the $preset build. The end of $root/$logs/$preset.log:" >&2
    tail -n 25 "$logs/$preset.log" >&2
  done
  [ -z "$failed" ] || exit 1
else
  logged "$logs/release.log" "the release build" build release 1
  logged "$logs/win32.log" "the win32 build" build win32 1
fi
echo "Built in $((SECONDS - build_started)) s"

# Over Zurich at 12,390 ft, heading 287, 14:07:30 GMT, chronograph running:
# the .gau files themselves, drawn by the Windows build of the host under wine.
modules=(ins_gauge rmi_gauge altimeter_gauge clock_gauge)
shipped=()
for module in "${modules[@]}"; do shipped+=("build/win32/gauges/$module.gau"); done
state=(
  latitude=47.4647 longitude=8.5492
  heading=287 vor1_radial=40 nav1_status=1 dme1_distance=12.4
  vor2_bearing=250 nav2_status=1 dme2_distance=45 adf_bearing=300
  altitude=12390ft baro_setting=29.92inHg
  gmt_hours=14 gmt_minutes=7 gmt_seconds=30 chr_running=1 chr_hours=9.5min et_running=1 et_hours=65min
)
echo "Drawing the panel from the .gau modules under wine"
logged "$logs/render.log" "drawing the panel" \
  env GAUGES_WINE_LOG="$root/$logs/wine.log" build/release/gauge_render "${shipped[@]}" --frames 8 -o build/panel.png "${state[@]}"

echo
echo "The panel:        $root/build/panel.png"
echo "The gauge modules for the simulator's gauges folder, in $root/build/win32/gauges/:"
echo "                  ${modules[*]/%/.gau}"
echo "Done in $((SECONDS - started)) s"

if [ "$serve" = 1 ]; then
  echo
  echo "The live panel, until Ctrl-C; open the address below in a browser:"
  exec build/release/gauge_bench --port "$port" "${state[@]}"
fi
