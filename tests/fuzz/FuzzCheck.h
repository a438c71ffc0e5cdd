// A broken property ends the run the way a sanitizer report does, so that
// libFuzzer keeps the input and the scripts fail on it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace pb::fuzz {

[[noreturn]] inline void fail(const char* property, std::string_view detail = {}) {
    std::fprintf(stderr, "property broken: %s\n", property);
    if (!detail.empty())
        std::fprintf(stderr, "  %.*s\n", static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void check(bool holds, const char* property, std::string_view detail = {}) {
    if (!holds) fail(property, detail);
}

} // namespace pb::fuzz
