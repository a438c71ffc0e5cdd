// Windows: the system's code-page conversion. GBK is read as GB18030 (code
// page 54936, a superset of GBK) and written as code page 936, with the same
// replacements as the iconv conversion on Linux. Where the system has no
// GB18030 (Wine), GBK is read as code page 936 and GB18030's four-byte
// sequences, which no GBK program writes, from the table below.
#include "base/Gbk.h"

#include "base/Text.h"

#include <windows.h>

#include <algorithm>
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

// GB18030's four-byte sequences of the 16-bit range by their linear index:
// runs of consecutive code points, each from its first index to the next
// run's; a run of code point 0 is unassigned. Made from glibc's GB18030
// table, so that both builds read the same.
struct FourByteRun {
    unsigned index;
    unsigned codePoint;
};
constexpr FourByteRun kFourByteRuns[] = {
    {0, 0x0080},     {36, 0x00A5},    {38, 0x00A9},    {45, 0x00B2},    {50, 0x00B8},
    {81, 0x00D8},    {89, 0x00E2},    {95, 0x00EB},    {96, 0x00EE},    {100, 0x00F4},
    {103, 0x00F8},   {104, 0x00FB},   {105, 0x00FD},   {109, 0x0102},   {126, 0x0114},
    {133, 0x011C},   {148, 0x012C},   {172, 0x0145},   {175, 0x0149},   {179, 0x014E},
    {208, 0x016C},   {306, 0x01CF},   {307, 0x01D1},   {308, 0x01D3},   {309, 0x01D5},
    {310, 0x01D7},   {311, 0x01D9},   {312, 0x01DB},   {313, 0x01DD},   {341, 0x01FA},
    {428, 0x0252},   {443, 0x0262},   {544, 0x02C8},   {545, 0x02CC},   {558, 0x02DA},
    {741, 0x03A2},   {742, 0x03AA},   {749, 0x03C2},   {750, 0x03CA},   {805, 0x0402},
    {819, 0x0450},   {820, 0x0452},   {7457, 0xE7C7},  {7458, 0x1E40},  {7922, 0x2011},
    {7924, 0x2017},  {7925, 0x201A},  {7927, 0x201E},  {7934, 0x2027},  {7943, 0x2031},
    {7944, 0x2034},  {7945, 0x2036},  {7950, 0x203C},  {8062, 0x20AD},  {8148, 0x2104},
    {8149, 0x2106},  {8152, 0x210A},  {8164, 0x2117},  {8174, 0x2122},  {8236, 0x216C},
    {8240, 0x217A},  {8262, 0x2194},  {8264, 0x219A},  {8374, 0x2209},  {8380, 0x2210},
    {8381, 0x2212},  {8384, 0x2216},  {8388, 0x221B},  {8390, 0x2221},  {8392, 0x2224},
    {8393, 0x2226},  {8394, 0x222C},  {8396, 0x222F},  {8401, 0x2238},  {8406, 0x223E},
    {8416, 0x2249},  {8419, 0x224D},  {8424, 0x2253},  {8437, 0x2262},  {8439, 0x2268},
    {8445, 0x2270},  {8482, 0x2296},  {8485, 0x229A},  {8496, 0x22A6},  {8521, 0x22C0},
    {8603, 0x2313},  {8936, 0x246A},  {8946, 0x249C},  {9046, 0x254C},  {9050, 0x2574},
    {9063, 0x2590},  {9066, 0x2596},  {9076, 0x25A2},  {9092, 0x25B4},  {9100, 0x25BE},
    {9108, 0x25C8},  {9111, 0x25CC},  {9113, 0x25D0},  {9131, 0x25E6},  {9162, 0x2607},
    {9164, 0x260A},  {9218, 0x2641},  {9219, 0x2643},  {11329, 0x2E82}, {11331, 0x2E85},
    {11334, 0x2E89}, {11336, 0x2E8D}, {11346, 0x2E98}, {11361, 0x2EA8}, {11363, 0x2EAB},
    {11366, 0x2EAF}, {11370, 0x2EB4}, {11372, 0x2EB8}, {11375, 0x2EBC}, {11389, 0x2ECB},
    {11682, 0x2FFC}, {11686, 0x3004}, {11687, 0x3018}, {11692, 0x301F}, {11694, 0x302A},
    {11714, 0x303F}, {11716, 0x3094}, {11723, 0x309F}, {11725, 0x30F7}, {11730, 0x30FF},
    {11736, 0x312A}, {11982, 0x322A}, {11989, 0x3232}, {12102, 0x32A4}, {12336, 0x3390},
    {12348, 0x339F}, {12350, 0x33A2}, {12384, 0x33C5}, {12393, 0x33CF}, {12395, 0x33D3},
    {12397, 0x33D6}, {12510, 0x3448}, {12553, 0x3474}, {12851, 0x359F}, {12962, 0x360F},
    {12973, 0x361B}, {13738, 0x3919}, {13823, 0x396F}, {13919, 0x39D1}, {13933, 0x39E0},
    {14080, 0x3A74}, {14298, 0x3B4F}, {14585, 0x3C6F}, {14698, 0x3CE1}, {15583, 0x4057},
    {15847, 0x4160}, {16318, 0x4338}, {16434, 0x43AD}, {16438, 0x43B2}, {16481, 0x43DE},
    {16729, 0x44D7}, {17102, 0x464D}, {17122, 0x4662}, {17315, 0x4724}, {17320, 0x472A},
    {17402, 0x477D}, {17418, 0x478E}, {17859, 0x4948}, {17909, 0x497B}, {17911, 0x497E},
    {17915, 0x4984}, {17916, 0x4987}, {17936, 0x499C}, {17939, 0x49A0}, {17961, 0x49B8},
    {18664, 0x4C78}, {18703, 0x4CA4}, {18814, 0x4D1A}, {18962, 0x4DAF}, {19043, 0x9FA6},
    {19057, 0},      {19058, 0},      {19059, 0},      {19060, 0},      {19061, 0},
    {19062, 0},      {19063, 0},      {19064, 0},      {19065, 0x9FBC}, {33469, 0xE76C},
    {33470, 0xE7C8}, {33471, 0xE7E7}, {33484, 0xE815}, {33485, 0xE819}, {33490, 0xE81F},
    {33497, 0xE827}, {33501, 0xE82D}, {33505, 0xE833}, {33513, 0xE83C}, {33520, 0xE844},
    {33536, 0xE856}, {33550, 0xE865}, {37845, 0xF92D}, {37921, 0xF97A}, {37948, 0xF996},
    {38029, 0xF9E8}, {38038, 0xF9F2}, {38064, 0xFA10}, {38065, 0xFA12}, {38066, 0xFA15},
    {38069, 0xFA19}, {38075, 0xFA22}, {38076, 0xFA25}, {38078, 0xFA2A}, {39076, 0},
    {39077, 0},      {39078, 0},      {39079, 0},      {39080, 0},      {39081, 0},
    {39082, 0},      {39083, 0},      {39084, 0},      {39085, 0},      {39086, 0xFE1A},
    {39108, 0xFE32}, {39109, 0xFE45}, {39113, 0xFE53}, {39114, 0xFE58}, {39115, 0xFE67},
    {39116, 0xFE6C}, {39265, 0xFF5F}, {39394, 0xFFE6},
};
constexpr unsigned kFourByteBmpSequences = 39420;
constexpr unsigned kFirstSupplementaryIndex = 189000; // 0x90 0x30 0x81 0x30: U+10000

// The code point of a four-byte sequence; 0 when none is assigned.
unsigned fourByteCodePoint(std::string_view s) {
    auto byte = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(s[i])); };
    const unsigned index =
        (((byte(0) - 0x81) * 10 + (byte(1) - 0x30)) * 126 + (byte(2) - 0x81)) * 10 + byte(3) - 0x30;
    if (index >= kFirstSupplementaryIndex) {
        const unsigned codePoint = 0x10000 + index - kFirstSupplementaryIndex;
        return codePoint <= 0x10FFFF ? codePoint : 0;
    }
    if (index >= kFourByteBmpSequences) return 0;
    const auto* run =
        std::upper_bound(std::begin(kFourByteRuns), std::end(kFourByteRuns), index,
                         [](unsigned i, const FourByteRun& r) { return i < r.index; }) -
        1;
    return run->codePoint ? run->codePoint + (index - run->index) : 0;
}

void appendCodePoint(std::string& out, unsigned codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
        return;
    }
    const int continuations = codePoint < 0x800 ? 1 : codePoint < 0x10000 ? 2 : 3;
    static constexpr unsigned char kLeads[] = {0, 0xC0, 0xE0, 0xF0};
    out += static_cast<char>(kLeads[continuations] | (codePoint >> (6 * continuations)));
    for (int k = continuations - 1; k >= 0; --k)
        out += static_cast<char>(0x80 | ((codePoint >> (6 * k)) & 0x3F));
}

// One sequence of gb18030SequenceLength bytes to UTF-8; false when it is not
// assigned.
bool decodeGbkSequence(std::string_view sequence, std::string& out) {
    if (sequence.size() == 4 && gbkReadingCodePage() != kGb18030) {
        const unsigned codePoint = fourByteCodePoint(sequence);
        if (codePoint) appendCodePoint(out, codePoint);
        return codePoint != 0;
    }
    return decodeCodePage(gbkReadingCodePage(), MB_ERR_INVALID_CHARS, sequence, out);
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
            if (n == 0 && static_cast<unsigned char>(gbkBytes[i]) == 0x80) {
                // Code page 936's euro sign, which GB18030 leaves unused and
                // encodeGbk writes.
                out += "\xE2\x82\xAC";
                n = 1;
            } else if (n == 0 || !decodeGbkSequence(gbkBytes.substr(i, n), out)) {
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
