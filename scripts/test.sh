#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Linux suite (the
# Wine tests under Xvfb with a throw-away Wine prefix), the same suite under
# the sanitizers with the fuzz targets (scripts/test-hardening.sh), then the
# Windows build and its tests under Wine (scripts/build-windows.sh --test).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-layers.sh

# The Windows libraries (Qt above all) are built from source once into a
# cache outside the clone and need nothing of the Linux build: on a machine
# without the cache they build beside it at the lowest priority, on the cores
# the Linux tests leave idle.
mkdir -p build
setsid scripts/build-windows.sh --libraries-only >build/windows-libraries.log 2>&1 &
libraries=$!
trap 'kill -- -"$libraries" 2>/dev/null || true' EXIT

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
scripts/wine-session.sh "$PWD/build" \
    env QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j 2 --timeout 300
scripts/test-hardening.sh

if ! wait "$libraries"; then
    tail -60 build/windows-libraries.log
    echo "test: the Windows libraries did not build" >&2
    exit 1
fi
trap - EXIT
tail -1 build/windows-libraries.log
scripts/build-windows.sh --test
