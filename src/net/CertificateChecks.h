// Whether HTTPS exchanges check the server's certificate and host name.
// Platforms have long been reached without the check (some sit behind
// self-signed certificates), so the shipped default is off; a deployment that
// wants the merchant's password and token kept from a man in the middle turns
// it on. Like the platform's address: a build-time default
// (POOLBRIDGE_VERIFY_CERTIFICATES), overridden by the environment variable of
// the same name ("1"/"0", "on"/"off", "yes"/"no", "true"/"false"),
// overridden by --verify-certificates / --no-verify-certificates.
#pragma once

#include <optional>
#include <string_view>

namespace pb {

bool certificateChecksOn();

// The command line's choice; std::nullopt returns to the environment and the
// build-time default.
void setCertificateChecks(std::optional<bool> on);

// "1", "on", "yes", "true" → true; "0", "off", "no", "false" → false (any
// case); anything else → nullopt.
std::optional<bool> parseOnOff(std::string_view text);

} // namespace pb
