// Windows: the system's code-page conversion. GBK is read as GB18030 (code
// page 54936, a superset of GBK) and written as code page 936, with the same
// replacements as the iconv conversion on Linux. Where the system has no
// GB18030 (Wine), GBK is read as code page 936: only GB18030's four-byte
// sequences, which no GBK program writes, are then refused.
#include "base/Gbk.h"

#include "base/Text.h"

#include <windows.h>

#include <utility>

namespace pb {

namespace {

constexpr UINT kGb18030 = 54936;
constexpr UINT kGbk = 936;

UINT gbkReadingCodePage() {
    static const UINT codePage = IsValidCodePage(kGb18030) ? kGb18030 : kGbk;
    return codePage;
}
constexpr UINT kUtf16Le = 1200; // not a code page the system converts: read here
constexpr UINT kUtf16Be = 1201;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr wchar_t kNoCharacter = 0xFFFD;

int sizeOf(std::string_view s) {
    return static_cast<int>(s.size());
}

void appendUtf8(std::string& out, const std::wstring& wide) {
    if (wide.empty()) return;
    const int size = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(n));
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data() + at, n, nullptr, nullptr);
}

// Bytes of a code page to UTF-8, appended; false (nothing appended) when the
// system refuses them, which with `flags` MB_ERR_INVALID_CHARS it does for
// any invalid or unassigned sequence.
bool decodeCodePage(UINT codePage, DWORD flags, std::string_view bytes, std::string& out) {
    if (bytes.empty()) return true;
    const int n = MultiByteToWideChar(codePage, flags, bytes.data(), sizeOf(bytes), nullptr, 0);
    if (n <= 0) return false;
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, flags, bytes.data(), sizeOf(bytes), wide.data(), n);
    appendUtf8(out, wide);
    return true;
}

// The length of the GB18030 sequence that begins `s`, told by its shape
// alone: 1, 2 or 4 bytes; 0 when none begins there.
size_t gb18030SequenceLength(std::string_view s) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    if (lead == 0x80 || lead == 0xFF || s.size() < 2) return 0;
    const unsigned char second = byte(1);
    if ((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE)) return 2;
    if (second < 0x30 || second > 0x39 || s.size() < 4) return 0;
    return byte(2) >= 0x81 && byte(2) <= 0xFE && byte(3) >= 0x30 && byte(3) <= 0x39 ? 4 : 0;
}

// UTF-16 bytes to UTF-8; a lone surrogate becomes U+FFFD, an odd last byte too.
std::string decodeUtf16(std::string_view bytes, bool bigEndian) {
    std::wstring wide;
    wide.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        wide += static_cast<wchar_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    std::string out;
    appendUtf8(out, wide);
    if (bytes.size() % 2) out += kReplacement;
    return out;
}

// The charsets a page may declare, by the names iconv knows them by.
UINT codePageOf(const std::string& charset) {
    static const std::pair<const char*, UINT> kNames[] = {
        {"utf-8", CP_UTF8},     {"utf8", CP_UTF8},      {"gbk", kGb18030},
        {"gb2312", kGb18030},   {"gb18030", kGb18030},  {"cp936", kGb18030},
        {"x-gbk", kGb18030},    {"big5", 950},          {"shift_jis", 932},
        {"sjis", 932},          {"euc-jp", 20932},      {"euc-kr", 949},
        {"koi8-r", 20866},      {"koi8-u", 21866},      {"us-ascii", 20127},
        {"ascii", 20127},       {"iso-8859-1", 28591},  {"latin1", 28591},
        {"iso-8859-2", 28592},  {"iso-8859-5", 28595},  {"iso-8859-15", 28605},
        {"windows-1250", 1250}, {"windows-1251", 1251}, {"windows-1252", 1252},
        {"utf-16le", kUtf16Le}, {"utf-16be", kUtf16Be}, {"utf-16", kUtf16Be},
    };
    const std::string name = toLowerAscii(charset);
    for (const auto& [known, codePage] : kNames)
        if (name == known) return codePage;
    return 0;
}

// Appends the UTF-16 of a UTF-8 text; every ill-formed sequence is one
// U+FFFD covering as many bytes as iconv skips for it, and so is a character
// beyond the 16-bit range (GBK holds none).
std::wstring utf16ForGbk(std::string_view utf8) {
    std::wstring wide;
    wide.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const size_t n = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
        bool wellFormed = n > 0 && i + n <= utf8.size();
        for (size_t k = 1; wellFormed && k < n; ++k)
            wellFormed = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        if (!wellFormed) {
            wide += kNoCharacter;
            ++i;
            continue;
        }
        const std::string_view sequence = utf8.substr(i, n);
        i += n;
        if (!isValidUtf8(sequence)) { // overlong, a surrogate, past U+10FFFF
            wide += kNoCharacter;
            continue;
        }
        unsigned codePoint = n == 1 ? lead : lead & (0x7F >> n);
        for (size_t k = 1; k < n; ++k)
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(sequence[k]) & 0x3F);
        wide += codePoint > 0xFFFF ? kNoCharacter : static_cast<wchar_t>(codePoint);
    }
    return wide;
}

} // namespace

std::string decodeGbk(std::string_view gbkBytes) {
    std::string out;
    out.reserve(gbkBytes.size() * 3 / 2 + 8);
    size_t i = 0;
    while (i < gbkBytes.size()) {
        // The longest run of well-shaped sequences goes in one call.
        size_t end = i;
        for (size_t n; end < gbkBytes.size() && (n = gb18030SequenceLength(gbkBytes.substr(end)));)
            end += n;
        if (end > i && decodeCodePage(gbkReadingCodePage(), MB_ERR_INVALID_CHARS,
                                      gbkBytes.substr(i, end - i), out)) {
            i = end;
            continue;
        }
        // A run the system refuses goes a sequence at a time: each refused
        // one, and a byte that begins none, is one U+FFFD, and decoding goes
        // on after its first byte.
        do {
            size_t n = gb18030SequenceLength(gbkBytes.substr(i));
            if (n == 0 || !decodeCodePage(gbkReadingCodePage(), MB_ERR_INVALID_CHARS,
                                          gbkBytes.substr(i, n), out)) {
                out += kReplacement;
                n = 1;
            }
            i += n;
        } while (i < end);
    }
    return out;
}

std::string encodeGbk(std::string_view utf8) {
    const std::wstring wide = utf16ForGbk(utf8);
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    // No best fit: a character GBK cannot hold is '?', never a look-alike.
    const int n = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0,
                                      "?", nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), size, out.data(), n, "?", nullptr);
    return out;
}

bool decodeCharset(std::string_view bytes, const std::string& charset, std::string& utf8Out) {
    const UINT codePage = codePageOf(charset);
    if (codePage == 0) return false;
    if (codePage == kGb18030) {
        utf8Out = decodeGbk(bytes);
    } else if (codePage == kUtf16Le || codePage == kUtf16Be) {
        utf8Out = decodeUtf16(bytes, codePage == kUtf16Be);
    } else {
        std::string out;
        if (!decodeCodePage(codePage, 0, bytes, out)) return false;
        utf8Out = std::move(out);
    }
    return true;
}

} // namespace pb
