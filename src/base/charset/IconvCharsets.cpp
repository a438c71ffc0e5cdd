// Linux: the C library's iconv converts.
#include "base/Gbk.h"

#include <cerrno>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <memory>

namespace pb {

namespace {

struct IconvCloser {
    void operator()(void* cd) const {
        if (cd) iconv_close(static_cast<iconv_t>(cd));
    }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle openIconv(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
    return IconvHandle(cd);
}

// Converts with `cd`; on an invalid or unconvertible input sequence emits
// `replacementFor(rest)` and skips `skip(rest)` bytes.
template <typename Replacement, typename Skip>
std::string convert(iconv_t cd, std::string_view input, Replacement replacementFor, Skip skip) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.reserve(input.size() * 3 / 2 + 8);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    std::array<char, 4096> buffer;
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), buffer.size() - outLeft);
        if (rc != static_cast<size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (a sequence cut off at the end): replace and resync.
        out.append(replacementFor(std::string_view(in, inLeft)));
        size_t n = std::min(inLeft, skip(std::string_view(in, inLeft)));
        in += n;
        inLeft -= n;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer.data(), buffer.size() - outLeft);
    return out;
}

constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";
constexpr std::string_view kEuroSign = "\xE2\x82\xAC";

size_t utf8SequenceLength(std::string_view s) {
    unsigned char c = static_cast<unsigned char>(s[0]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (n > s.size()) return 1;
    for (size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 1;
    return n;
}

} // namespace

std::string decodeGbk(std::string_view gbkBytes) {
    thread_local IconvHandle cd = openIconv("UTF-8", "GB18030");
    if (!cd) return std::string(gbkBytes);
    // GBK as Windows writes it (code page 936) has the euro sign at 80, a byte
    // GB18030 leaves unused; encodeGbk writes it there too.
    return convert(
        static_cast<iconv_t>(cd.get()), gbkBytes,
        [](std::string_view rest) {
            return static_cast<unsigned char>(rest[0]) == 0x80 ? kEuroSign : kReplacementChar;
        },
        [](std::string_view) { return size_t{1}; });
}

std::string encodeGbk(std::string_view utf8) {
    thread_local IconvHandle cd = openIconv("GBK", "UTF-8");
    if (!cd) return std::string(utf8);
    return convert(
        static_cast<iconv_t>(cd.get()), utf8,
        [](std::string_view) { return std::string_view("?"); }, utf8SequenceLength);
}

bool decodeCharset(std::string_view bytes, const std::string& charset, std::string& utf8Out) {
    IconvHandle cd = openIconv("UTF-8", charset.c_str());
    if (!cd) return false;
    utf8Out = convert(
        static_cast<iconv_t>(cd.get()), bytes, [](std::string_view) { return kReplacementChar; },
        [](std::string_view) { return size_t{1}; });
    // glibc writes code points beyond U+10FFFF (from UCS-4, say) in the old
    // five- and six-byte forms, which are no UTF-8.
    if (!isValidUtf8(utf8Out)) utf8Out = repairUtf8(utf8Out);
    return true;
}

} // namespace pb
