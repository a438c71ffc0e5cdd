# The libraries of the Windows build: Qt, curl (Schannel), PCRE2 and
# GoogleTest cross-built static from Debian's sources into the cache that
# scripts/build-windows.sh passes as CMAKE_PREFIX_PATH (and appends to
# CMAKE_FIND_ROOT_PATH); nlohmann's JSON is Debian's header-only package.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Network Gui Widgets)
set(CMAKE_AUTOMOC ON)
find_package(CURL REQUIRED CONFIG)

find_path(PCRE2_INCLUDE_DIR pcre2.h REQUIRED)
find_library(PCRE2_LIBRARY NAMES pcre2-8-static pcre2-8 REQUIRED)
add_library(pb_pcre2 INTERFACE)
target_include_directories(pb_pcre2 INTERFACE ${PCRE2_INCLUDE_DIR})
target_link_libraries(pb_pcre2 INTERFACE ${PCRE2_LIBRARY})
target_compile_definitions(pb_pcre2 INTERFACE PCRE2_STATIC)

# Debian's nlohmann headers, seen through a folder of their own so that no
# other host header can reach the Windows build.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
file(CREATE_LINK /usr/include/nlohmann ${host_headers}/nlohmann SYMBOLIC)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${host_headers})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

# The runtime's localtime_r and gmtime_r (over localtime_s and gmtime_s).
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS)

# GCC 12 at -O3 warns falsely about libstdc++'s own string copies (GCC bug
# 105329); the Linux build, at -O2, does not see it.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)

# One executable, no DLL beside it: the C++ runtime and winpthread linked in.
add_link_options(-static)
