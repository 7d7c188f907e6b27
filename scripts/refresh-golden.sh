#!/usr/bin/env bash
# Draws the golden reference pictures again (tests/golden/*.png) and writes
# docs/gallery.md, which shows every one with the state that makes it. Run
# it after a change that is meant to change what a gauge shows, look at the
# pictures, and commit them with the change.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset native >/dev/null
cmake --build --preset native --target golden_tests
GOLDEN_REFRESH=1 build/native/golden_tests --gtest_brief=1
