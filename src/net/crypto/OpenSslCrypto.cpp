// Linux: OpenSSL's generator and digest.
#include "net/SystemCrypto.h"

#include "base/Hex.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>

namespace pb {

bool systemRandomBytes(unsigned char* buffer, std::size_t size) {
    return size <= INT_MAX && RAND_bytes(buffer, static_cast<int>(size)) == 1;
}

std::string md5LowerHex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    return toHex(std::string(reinterpret_cast<const char*>(digest), length));
}

} // namespace pb
