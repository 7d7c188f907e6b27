#!/usr/bin/env bash
# Writes the datasheet of every gauge of the panel into docs/gauges/, from
# the check build: what each module declares and what the host saw it do.
# The datasheet test fails until they are written anew after a change.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/build-jobs.sh
cmake --preset check >/dev/null
cmake --build --preset check -j "$(build_jobs 2500)" --target gauge_render
rm -f docs/gauges/*.md docs/gauges/*.png
for module in build/check/gauges/*.so; do
  build/check/gauge_render --datasheet "$(basename "$module" .so)" -o docs/gauges
done
