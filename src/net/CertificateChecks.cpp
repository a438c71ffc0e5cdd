/*
 * Resolves, each time it is asked, whether HTTPS checks are on, in this order: the command line's
 * stored choice, then the POOLBRIDGE_VERIFY_CERTIFICATES environment variable when it parses, then
 * the build-time macro.
 */
#include "net/CertificateChecks.h"

#include "base/Text.h"

#include <atomic>
#include <cstdlib>
#include <string>

#ifndef POOLBRIDGE_VERIFY_CERTIFICATES
#define POOLBRIDGE_VERIFY_CERTIFICATES 0
#endif

namespace pb {

namespace {
// -1: not set on the command line; 0 or 1: its choice. Read by every worker.
std::atomic<int> commandLineChoice{-1};
} // namespace

std::optional<bool> parseOnOff(std::string_view text) {
    const std::string word = toLowerAscii(std::string(text));
    if (word == "1" || word == "on" || word == "yes" || word == "true") return true;
    if (word == "0" || word == "off" || word == "no" || word == "false") return false;
    return std::nullopt;
}

bool certificateChecksOn() {
    const int chosen = commandLineChoice.load();
    if (chosen >= 0) return chosen == 1;
    if (const char* env = std::getenv("POOLBRIDGE_VERIFY_CERTIFICATES"))
        if (std::optional<bool> on = parseOnOff(env)) return *on;
    return POOLBRIDGE_VERIFY_CERTIFICATES != 0;
}

void setCertificateChecks(std::optional<bool> on) {
    // nullopt stores -1, so the next certificateChecksOn goes back to the environment.
    commandLineChoice.store(on ? (*on ? 1 : 0) : -1);
}

} // namespace pb
