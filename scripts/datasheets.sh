#!/usr/bin/env bash
# Writes the datasheet of every gauge of the panel into docs/gauges/, from
# the native build: what each module declares and what the host saw it do.
# The datasheet test fails until they are written anew after a change.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset native >/dev/null
cmake --build --preset native
rm -f docs/gauges/*.md docs/gauges/*.png
for module in build/native/gauges/*.so; do
  build/native/gauge_render --datasheet "$(basename "$module" .so)" -o docs/gauges
done
