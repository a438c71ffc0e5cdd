#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (the Wine tests under
# Xvfb with a throw-away Wine prefix); then the Windows build and its tests
# under Wine (scripts/build-windows.sh --test).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-layers.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
scripts/wine-session.sh "$PWD/build" \
    env QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j 2 --timeout 300
scripts/build-windows.sh --test
