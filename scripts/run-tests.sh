#!/usr/bin/env bash
# Installs what is missing, builds the test builds and runs every test: the
# Linux suites under AddressSanitizer and UndefinedBehaviorSanitizer (the
# check build, with the .gau modules drawn under wine against the Linux ones,
# and the random stress program with real unloads), then the Windows build
# of the same suites under wine against the .gau modules, then the live
# panel's page in chromium; then the reload soak in the release build, where
# memory and mappings are measured without the sanitizers, and a short run of
# each fuzz target from its seeds.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --flightgear
# CI has FlightGear installed just above: its test must run there, not skip.
[ "${CI:-}" = true ] && export GAUGES_REQUIRE_FLIGHTGEAR=1
export WINEDEBUG=-all
# A program that faults under wine ends with its fault rather than waiting
# for a debugger nobody attends.
export WINEDLLOVERRIDES="winedbg.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
source scripts/build-jobs.sh

echo "== check and win32: build"
cmake --preset check >/dev/null
cmake --build --preset check -j "$(build_jobs 2500)"
cmake --preset win32 >/dev/null
cmake --build --preset win32-check -j "$(build_jobs 1100)"

echo "== check: test"
# The comparison of the .gau files with the Linux modules must run here.
GAUGES_REQUIRE_WINE=1 ctest --preset check

echo "== win32: test under wine"
ctest --preset win32

echo "== browser: the live panel's page in chromium"
(cd tests/browser && npm ci --no-audit --no-fund --loglevel=error && npm test)

echo "== release: reload soak"
cmake --preset release >/dev/null
cmake --build --preset soak -j "$(build_jobs 1100)"
build/release/reload_soak_tests

echo "== fuzz targets: a short run of each from its seeds"
bash scripts/fuzz.sh --runs 20000
