// The system's crypto: random bytes for the machine token and MD5. One
// implementation per platform (net/crypto/), chosen by the build.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pb {

// Fills `buffer` from the system's cryptographic random source; false when
// none can be had (the buffer is then not to be used).
bool systemRandomBytes(unsigned char* buffer, std::size_t size);

// 32 lower-case hex digits; empty when the system offers no MD5.
std::string md5LowerHex(std::string_view data);

} // namespace pb
