# The Debian packages the Linux build links.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Network Gui Widgets)
# Before any target: QObjects live on every floor from base up.
set(CMAKE_AUTOMOC ON)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto SSL)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(pb_pcre2 ALIAS PkgConfig::PCRE2)
