#!/usr/bin/env bash
# third-party.sh CACHE_DIR
# Cross-builds the libraries the Windows client links (Qt, curl, PCRE2,
# GoogleTest) from Debian's source packages into CACHE_DIR, each into a prefix
# named after its version and a digest of its options: a second run with the
# same versions and options builds nothing. Prints the prefixes as
# NAME=PATH lines on stdout; everything else goes to stderr.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache="$1"
toolchain="$here/../../cmake/mingw-w64-x86_64.cmake"
jobs="${POOLBRIDGE_WINDOWS_JOBS:-$(nproc)}"
mkdir -p "$cache/src" "$cache/build"

digest() { printf '%s\n' "$@" | cat - "$toolchain" | sha256sum | cut -c1-12; }

# build_with_cmake NAME VERSION SOURCE_DIR CMAKE_OPTIONS...
# Configures, builds and installs into the cache unless that prefix exists.
build_with_cmake() {
    local name="$1" version="$2" source="$3"
    shift 3
    local prefix="$cache/$name-$version-$(digest "$@")"
    if [ ! -e "$prefix/.complete" ]; then
        local build="$cache/build/$(basename "$prefix")"
        echo "third-party: building $name $version into $prefix" >&2
        local started=$SECONDS
        rm -rf "$build" "$prefix"
        nice -n 19 cmake -S "$source" -B "$build" -G Ninja -Wno-dev \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$build.configure.log" 2>&1 ||
            { tail -40 "$build.configure.log" >&2; return 1; }
        nice -n 19 cmake --build "$build" -j "$jobs" >"$build.log" 2>&1 ||
            { tail -40 "$build.log" >&2; return 1; }
        cmake --install "$build" >/dev/null
        rm -rf "$build"
        touch "$prefix/.complete"
        echo "third-party: $name built in $((SECONDS - started)) s" >&2
    fi
    echo "$name=$prefix"
}

source_of() { "$here/debian-source.sh" "$1" "$cache/src"; }

# Applies our fixes (patches/NAME-*.patch) to Debian's source once, and
# prints a CMake option naming them, so that they key the cache too.
patch_source() {
    local name="$1" source="$2" patch
    for patch in "$here/patches/$name"-*.patch; do
        [ -e "$patch" ] || continue
        patch -d "$source" -p1 -R --dry-run --silent <"$patch" >/dev/null 2>&1 ||
            patch -d "$source" -p1 --silent <"$patch" >&2
    done
    echo "-DPOOLBRIDGE_SOURCE_PATCHES=$(cat "$here/patches/$name"-*.patch 2>/dev/null | sha256sum | cut -c1-12)"
}
# The Debian version the source was unpacked from (debian-source.sh marks it).
debian_version() { local marker=("$1"/.unpacked-*); echo "${marker[0]##*/.unpacked-}"; }

pcre2_src=$(source_of pcre2)
build_with_cmake pcre2 "$(debian_version "$pcre2_src")" "$pcre2_src" \
    -DBUILD_SHARED_LIBS=OFF -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF \
    -DPCRE2_BUILD_PCRE2_32=OFF -DPCRE2_SUPPORT_JIT=OFF -DPCRE2_SUPPORT_UNICODE=ON \
    -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF

curl_src=$(source_of curl)
build_with_cmake curl "$(debian_version "$curl_src")" "$curl_src" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF \
    -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF \
    -DHTTP_ONLY=ON -DCURL_DISABLE_LDAP=ON -DENABLE_MANUAL=OFF

build_with_cmake googletest "$(dpkg-query -W -f='${Version}' googletest)" /usr/src/googletest \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF

# Qt: static, Core, Gui, Widgets, Network and the Windows platform plugin only.
# The host Qt (the same version) gives moc, rcc and uic. Debian's source lacks
# wintab, so tablet events are off; DirectWrite 3 is off since without
# Direct2D Gui does not build the font database the plugin would ask for;
# the plugin needs a fix to build without OpenGL (patches/).
qt_src=$(source_of qt6-base)
build_with_cmake qtbase "$(debian_version "$qt_src")" "$qt_src" "$(patch_source qtbase "$qt_src")" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DQT_BUILD_BENCHMARKS=OFF -DQT_BUILD_MANUAL_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_testlib=OFF -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_jpeg=OFF -DFEATURE_icu=OFF -DFEATURE_openssl=OFF -DFEATURE_schannel=ON \
    -DFEATURE_zstd=OFF -DFEATURE_brotli=OFF -DFEATURE_libproxy=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF \
    -DFEATURE_androiddeployqt=OFF
