#!/usr/bin/env bash
# build-windows.sh [--test | --libraries-only]
# PoolBridge for 64-bit Windows, cross-built on Debian 12: installs what it
# needs, builds Qt, curl, PCRE2 and GoogleTest from Debian's sources once into
# a cache outside the clone ($POOLBRIDGE_WINDOWS_CACHE, else
# ~/.cache/poolbridge-windows, keyed by versions and options), then builds
# poolbridge.exe, its tests and the modem-pool doubles in build-windows/ and
# packs dist/PoolBridge-<version>-win64.zip and dist/PoolBridge-<version>-setup.exe.
# With --test it then runs the Windows tests under Wine (a throw-away prefix
# and a display); they talk to the Linux build's platform simulator, which is
# built in build/ when it is not there yet. With --libraries-only it stops once
# the third-party libraries are in the cache (scripts/test.sh builds them
# beside the Linux build and tests).
set -euo pipefail
cd "$(dirname "$0")/.."
run_tests=no
libraries_only=no
for argument in "$@"; do
    case "$argument" in
    --test) run_tests=yes ;;
    --libraries-only) libraries_only=yes ;;
    *) echo "usage: scripts/build-windows.sh [--test | --libraries-only]" >&2; exit 2 ;;
    esac
done

scripts/install-deps.sh
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
windows_packages=(dpkg-dev nsis)
missing=()
for p in "${windows_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi

started=$SECONDS
cache="${POOLBRIDGE_WINDOWS_CACHE:-$HOME/.cache/poolbridge-windows}"
prefixes=$(scripts/windows/third-party.sh "$cache" | cut -d= -f2- | paste -sd';')
echo "build-windows: third-party libraries ready after $((SECONDS - started)) s"
[ "$libraries_only" = no ] || exit 0

sim_option=()
if [ "$run_tests" = yes ]; then
    if [ ! -x build/tools/platform-sim/platform-sim ]; then
        cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
        nice -n 10 cmake --build build -j "$(nproc)" --target platform-sim
    fi
    sim_option=(-DPOOLBRIDGE_PLATFORM_SIM="$PWD/build/tools/platform-sim/platform-sim")
fi

cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$prefixes" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    "${sim_option[@]}"
nice -n 10 cmake --build build-windows -j "$(nproc)"
echo "build-windows: built after $((SECONDS - started)) s"
ls -l dist/

if [ "$run_tests" = yes ]; then
    scripts/wine-session.sh "$PWD/build-windows" \
        ctest --test-dir build-windows --output-on-failure
    echo "build-windows: tested after $((SECONDS - started)) s"
fi
