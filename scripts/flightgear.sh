#!/usr/bin/env bash
# Flies the live panel with FlightGear: installs FlightGear when it is
# missing, installs the panel's protocol file into FlightGear's data folder,
# starts fgfs in the air near Honolulu (NAV 1 on HNL 114.80, NAV 2 on CKH
# 113.90, the ADF on HN 242) streaming to the panel, and serves the panel
# flown by it. Ctrl-C stops both.
#
#   bash scripts/flightgear.sh [--headless] [--gau] [--capture FILE]
#
# --headless   FlightGear without its window (under Xvfb); the default when
#              there is no display
# --gau        serve the shipped .gau modules (the Windows build, under wine)
# --capture F  the bench writes the datagrams it takes to F, for
#              gauge_render --flightgear-replay
# Ports (loopback only): FLIGHTGEAR_UDP_PORT (5500), FLIGHTGEAR_HTTP_PORT
# (5501), BENCH_PORT (8080).
set -euo pipefail
cd "$(dirname "$0")/.."

headless=0
gau=0
capture=()
while [ $# -gt 0 ]; do
  case "$1" in
    --headless) headless=1 ;;
    --gau) gau=1 ;;
    --capture) [ $# -ge 2 ] || { echo "--capture needs a file" >&2; exit 2; }; capture=(--flightgear-capture "$2"); shift ;;
    *) echo "usage: bash scripts/flightgear.sh [--headless] [--gau] [--capture FILE]" >&2; exit 2 ;;
  esac
  shift
done
[ -n "${DISPLAY:-}" ] || headless=1
udp_port=${FLIGHTGEAR_UDP_PORT:-5500}
http_port=${FLIGHTGEAR_HTTP_PORT:-5501}
bench_port=${BENCH_PORT:-8080}

bash scripts/install-deps.sh --flightgear
# Built (or brought up to date) first; what the compilers say goes to a log.
source scripts/build-jobs.sh
mkdir -p build/logs
build() {
  local preset=$1 peak_mb=$2
  echo "== building $preset (log: build/logs/flightgear-$preset.log)"
  if ! { cmake --preset "$preset" && cmake --build --preset "$preset" -j "$(build_jobs "$peak_mb")"; } \
      >"build/logs/flightgear-$preset.log" 2>&1; then
    tail -n 20 "build/logs/flightgear-$preset.log" >&2
    exit 1
  fi
}
build release 1100
bench=(build/release/gauge_bench)
if [ "$gau" = 1 ]; then
  build win32 1100
  export WINEDEBUG=-all
  bench+=(build/win32/gauges/*.gau)
fi

# FlightGear reads generic protocols from its own data folder only.
fg_root=/usr/share/games/flightgear
if ! cmp -s flightgear/gauges_panel.xml "$fg_root/Protocol/gauges_panel.xml"; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd cp flightgear/gauges_panel.xml "$fg_root/Protocol/gauges_panel.xml"
  echo "installed the protocol file as $fg_root/Protocol/gauges_panel.xml"
fi

options_of() { grep -v '^#' "$1" | grep -v '^$'; }
mapfile -t fgfs_options < <(options_of flightgear/flight.options)
fgfs_options+=("--generic=socket,out,20,127.0.0.1,$udp_port,udp,gauges_panel" "--httpd=127.0.0.1:$http_port"
              "--config=$PWD/flightgear/panel_flight.xml")
# Kept between runs: FlightGear's navaid cache saves a cold start ~18 s.
export FG_HOME="$PWD/build/flightgear-home"
mkdir -p "$FG_HOME" build/flightgear-scenery
fgfs_options+=("--fg-scenery=$PWD/build/flightgear-scenery")

pid_file=$(mktemp)
log_file=build/flightgear.log
fgfs_pid=""
bench_pid=""
launcher_pid=""
stop() {
  trap - INT TERM EXIT
  set +e
  [ -n "$bench_pid" ] && kill "$bench_pid" 2>/dev/null && wait "$bench_pid" 2>/dev/null
  fgfs_pid=$(cat "$pid_file" 2>/dev/null || true)
  [ -n "$fgfs_pid" ] && kill "$fgfs_pid" 2>/dev/null
  [ -n "$launcher_pid" ] && wait "$launcher_pid" 2>/dev/null
  rm -f "$pid_file"
  echo "stopped FlightGear and the bench"
}
trap stop INT TERM EXIT

# The launcher writes fgfs's own process id, so that it is fgfs that is stopped.
launch=(sh -c 'echo $$ > "$0"; exec "$@"' "$pid_file" /usr/games/fgfs)
if [ "$headless" = 1 ]; then
  mapfile -t -O "${#fgfs_options[@]}" fgfs_options < <(options_of flightgear/headless.options)
  LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=2 \
    dbus-run-session -- xvfb-run -a -s '-screen 0 1024x768x24' "${launch[@]}" "${fgfs_options[@]}" >"$log_file" 2>&1 &
else
  "${launch[@]}" "${fgfs_options[@]}" >"$log_file" 2>&1 &
fi
launcher_pid=$!
echo "started FlightGear (log: $log_file); it is in the air after 10 to 30 s"

"${bench[@]}" --flightgear "127.0.0.1:$udp_port" --flightgear-http "$http_port" --port "$bench_port" "${capture[@]}" &
bench_pid=$!
wait "$bench_pid" || true
bench_pid=""
launcher_pid=""
