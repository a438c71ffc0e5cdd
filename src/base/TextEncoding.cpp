#include "base/TextEncoding.h"

#include "base/Gbk.h"

namespace pb {

namespace {

// A character of three or four UTF-8 bytes that an SMS plausibly holds.
bool plausibleInSms(char32_t c) {
    return (c >= 0x2000 && c <= 0x2BFF) || // punctuation, symbols, arrows, enclosed numbers, shapes
           (c >= 0x3000 && c <= 0x9FFF) || // CJK punctuation, kana, CJK ideographs
           (c >= 0xF900 && c <= 0xFAFF) || // CJK compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) || // CJK compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) || // full-width forms
           (c >= 0x1F000 && c <= 0x1FAFF) || // emoji
           (c >= 0x20000 && c <= 0x3134F);   // CJK extensions
}

} // namespace

TextEncoding encodingOfByteOrderMark(std::string_view start) {
    if (start.substr(0, 3) == "\xEF\xBB\xBF") return TextEncoding::Utf8;
    if (start.substr(0, 2) == "\xFF\xFE") return TextEncoding::Utf16Le;
    if (start.substr(0, 2) == "\xFE\xFF") return TextEncoding::Utf16Be;
    return TextEncoding::Undecided;
}

std::size_t byteOrderMarkLength(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return 3;
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        return 2;
    default:
        return 0;
    }
}

TextEncoding detectLineEncoding(std::string_view text) {
    bool anyHigh = false;
    bool wide = false;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        anyHigh = true;
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (i + length > text.size() || !isValidUtf8(text.substr(i, length)))
            return TextEncoding::Gbk;
        if (length >= 3) {
            char32_t c = lead & (length == 3 ? 0x0F : 0x07);
            for (std::size_t k = 1; k < length; ++k)
                c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            if (!plausibleInSms(c)) return TextEncoding::Gbk;
            wide = true;
        }
        i += length;
    }
    if (!anyHigh) return TextEncoding::Undecided;
    // High bytes only in two-byte sequences: GBK that happens to be valid
    // UTF-8 (Latin, Greek or Cyrillic letters alone are no SMS of these programs).
    return wide ? TextEncoding::Utf8 : TextEncoding::Gbk;
}

std::string decodeAs(std::string_view bytes, TextEncoding encoding) {
    std::string utf8;
    switch (encoding) {
    case TextEncoding::Utf8:
        return repairUtf8(bytes);
    case TextEncoding::Utf16Le:
        return decodeCharset(bytes, "UTF-16LE", utf8) ? utf8 : std::string();
    case TextEncoding::Utf16Be:
        return decodeCharset(bytes, "UTF-16BE", utf8) ? utf8 : std::string();
    default:
        return decodeGbk(bytes);
    }
}

std::string decodeTextFile(std::string_view bytes) {
    TextEncoding encoding = encodingOfByteOrderMark(bytes);
    if (encoding != TextEncoding::Undecided)
        return decodeAs(bytes.substr(byteOrderMarkLength(encoding)), encoding);
    // A last line still being written decides nothing.
    const std::size_t lastBreak = bytes.rfind('\n');
    encoding = detectLineEncoding(
        lastBreak == std::string_view::npos ? bytes : bytes.substr(0, lastBreak + 1));
    return decodeAs(bytes, encoding);
}

} // namespace pb
