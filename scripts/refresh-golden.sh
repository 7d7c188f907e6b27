#!/usr/bin/env bash
# Draws the golden reference pictures again (tests/golden/*.png) and writes
# docs/gallery.md, which shows every one with the state that makes it. Run
# it after a change that is meant to change what a gauge shows, look at the
# pictures, and commit them with the change.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/build-jobs.sh
cmake --preset check >/dev/null
cmake --build --preset check -j "$(build_jobs 2500)" --target golden_tests
GOLDEN_REFRESH=1 build/check/golden_tests --gtest_brief=1
