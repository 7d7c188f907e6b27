#!/usr/bin/env bash
# Installs what is missing, builds both targets and runs every test: the
# native suite under AddressSanitizer and UndefinedBehaviorSanitizer, then the
# Windows build of the same suite under wine against the .gau modules, then
# the live panel's page in chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
export WINEDEBUG=-all

echo "== native: build and test"
cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native

echo "== win32: build and test under wine"
cmake --preset win32 >/dev/null
cmake --build --preset win32
ctest --preset win32

echo "== browser: the live panel's page in chromium"
(cd tests/browser && npm ci --no-audit --no-fund --loglevel=error && npm test)
