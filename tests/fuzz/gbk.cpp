// The GBK edge and the other charsets: every decoding gives valid UTF-8, and
// the round trips that GBK can hold come back unchanged.
#include "FuzzCheck.h"

#include "base/Gbk.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

using namespace pb;
using pb::fuzz::check;

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Charsets a page may declare.
constexpr const char* kCharsets[] = {
    "GB18030",   "GBK",    "BIG5",    "UTF-8",  "UTF-16",       "UTF-16LE",    "UTF-16BE",
    "UCS-2",     "UCS-4",  "UCS-4LE", "UTF-32", "UTF-32LE",     "UTF-7",       "ISO-8859-1",
    "SHIFT_JIS", "EUC-JP", "EUC-KR",  "KOI8-R", "WINDOWS-1252", "ISO-2022-JP",
};

std::size_t count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const char* charset =
        kCharsets[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kCharsets) - 1)];
    const std::string bytes = in.ConsumeRemainingBytesAsString();

    const std::string text = decodeGbk(bytes);
    check(isValidUtf8(text), "GBK bytes decode to valid UTF-8");
    const std::string back = encodeGbk(text);
    // Bytes that were valid GBK (nothing replaced either way) come back as they
    // were. Not the euro sign: GB18030 reads it from A2 E3 as well as from GBK's
    // 80, and it is written back as 80, the byte the modem-pool programs use.
    if (count(text, kReplacement) == 0 && count(back, "?") == count(bytes, "?") &&
        count(text, "\u20AC") == 0)
        check(back == bytes, "valid GBK survives decoding and encoding", text);

    // UTF-8 that GBK holds survives encoding and decoding.
    const std::string repaired = repairUtf8(bytes);
    check(isValidUtf8(repaired), "repaired text is valid UTF-8");
    check(!isValidUtf8(bytes) || repaired == bytes, "valid UTF-8 needs no repair");
    if (isValidUtf8(bytes)) {
        const std::string encoded = encodeGbk(bytes);
        if (count(encoded, "?") == count(bytes, "?") && count(bytes, kReplacement) == 0)
            check(decodeGbk(encoded) == bytes, "text GBK holds survives encoding and decoding");
        if (count(encoded, "?") == count(bytes, "?"))
            check(textFromBase64Gbk(base64OfGbk(bytes)) == bytes, "a setting's Base64 round trip");
    }

    std::string decoded;
    check(base64Decode(base64Encode(bytes), decoded) && decoded == bytes, "Base64 round trip");
    if (decodeCharset(bytes, charset, decoded))
        check(isValidUtf8(decoded), "a declared charset decodes to valid UTF-8", charset);
    return 0;
}
