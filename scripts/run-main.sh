#!/usr/bin/env bash
# Installs what is missing, builds both targets, and draws the whole panel of
# .gau modules at a sample flight state: the picture lands in build/panel.png
# and the modules a panel builder installs in build/win32/gauges/. Then it
# serves the live panel (the Linux modules) at the same state until Ctrl-C;
# with --no-serve it stops after the picture, and --port N serves on that
# port (0: any free one) in place of 8080.
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
bench_options=()
while [ $# -gt 0 ]; do
  case "$1" in
    --no-serve) serve=0 ;;
    --port)
      [ $# -ge 2 ] || { echo "run-main.sh: --port needs a port number" >&2; exit 2; }
      bench_options+=(--port "$2")
      shift ;;
    *) echo "usage: bash scripts/run-main.sh [--no-serve] [--port N]" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/install-deps.sh

echo "== building the native target (modules, host, render tool)"
cmake --preset native >/dev/null
cmake --build --preset native
echo "== building the win32 target (the .gau modules)"
cmake --preset win32 >/dev/null
cmake --build --preset win32

# Over Zurich at 12,390 ft, heading 287, 14:07:30 GMT, chronograph running:
# the .gau files themselves, drawn by the Windows build of the host under wine.
export WINEDEBUG=-all
shipped=()
for module in ins_gauge rmi_gauge altimeter_gauge clock_gauge; do shipped+=("build/win32/gauges/$module.gau"); done
state=(
  latitude=47.4647 longitude=8.5492
  heading=287 vor1_radial=40 nav1_status=1 dme1_distance=12.4
  vor2_bearing=250 nav2_status=1 dme2_distance=45 adf_bearing=300
  altitude=12390ft baro_setting=29.92inHg
  gmt_hours=14 gmt_minutes=7 gmt_seconds=30 chr_running=1 chr_hours=9.5min et_running=1 et_hours=65min
)
build/native/gauge_render "${shipped[@]}" --frames 8 -o build/panel.png "${state[@]}"

echo
echo "Panel picture: $(pwd)/build/panel.png"
echo "Gauge modules for the simulator:"
for module in build/win32/gauges/*.gau; do echo "  $(pwd)/$module"; done

if [ "$serve" = 1 ]; then
  echo
  echo "== the live panel (Ctrl-C stops it)"
  exec build/native/gauge_bench "${bench_options[@]}" "${state[@]}"
fi
