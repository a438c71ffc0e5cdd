// Windows: the system's CNG provider (bcrypt) for random bytes and MD5.
#include "net/SystemCrypto.h"

#include "base/Hex.h"

#include <windows.h>

#include <bcrypt.h>

#include <climits>
#include <memory>

namespace pb {

namespace {
struct ProviderCloser {
    void operator()(BCRYPT_ALG_HANDLE h) const { BCryptCloseAlgorithmProvider(h, 0); }
};
struct HashCloser {
    void operator()(BCRYPT_HASH_HANDLE h) const { BCryptDestroyHash(h); }
};
bool succeeded(NTSTATUS status) {
    return status >= 0;
}
} // namespace

bool systemRandomBytes(unsigned char* buffer, std::size_t size) {
    return size <= ULONG_MAX && succeeded(BCryptGenRandom(nullptr, buffer, static_cast<ULONG>(size),
                                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

std::string md5LowerHex(std::string_view data) {
    if (data.size() > ULONG_MAX) return {};
    BCRYPT_ALG_HANDLE rawProvider = nullptr;
    if (!succeeded(BCryptOpenAlgorithmProvider(&rawProvider, BCRYPT_MD5_ALGORITHM, nullptr, 0)))
        return {};
    std::unique_ptr<void, ProviderCloser> provider(rawProvider);
    BCRYPT_HASH_HANDLE rawHash = nullptr;
    if (!succeeded(BCryptCreateHash(rawProvider, &rawHash, nullptr, 0, nullptr, 0, 0))) return {};
    std::unique_ptr<void, HashCloser> hash(rawHash);
    std::string input(data);
    unsigned char digest[16];
    if (!succeeded(BCryptHashData(rawHash, reinterpret_cast<PUCHAR>(input.data()),
                                  static_cast<ULONG>(input.size()), 0)) ||
        !succeeded(BCryptFinishHash(rawHash, digest, sizeof digest, 0)))
        return {};
    return toHex(std::string(reinterpret_cast<const char*>(digest), sizeof digest));
}

} // namespace pb
