/*
 * Byte-level helpers for UTF-8 text: trimming, splitting and joining, percent encoding and
 * decoding, prefix and suffix tests, ASCII lower-casing and plain substring replacement. All of
 * them work on bytes and never decode characters. Case folding and the encoders touch only ASCII
 * bytes, so multi-byte UTF-8 sequences pass through unchanged or are escaped byte by byte.
 */
#include "base/Text.h"

#include <algorithm>

namespace pb {

namespace {
// U+3000 as its three UTF-8 bytes.
constexpr std::string_view kFullWidthSpace = "\xE3\x80\x80";

// Printable ASCII other than the four characters that carry meaning in a query string.
bool isHexPassByte(unsigned char c) {
    return c >= 0x21 && c <= 0x7E && c != '#' && c != '%' && c != '&' && c != '+';
}

// Upper-case hex of both nibbles: byte 0xE4 becomes "%E4".
void appendPercent(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}
} // namespace

std::string trimSpaces(std::string_view text) {
    for (;;) {
        // The loop strips spaces of either kind in any mix, such as a space, a full-width space
        // and another space.
        if (startsWith(text, " ")) {
            text.remove_prefix(1);
        } else if (startsWith(text, kFullWidthSpace)) {
            text.remove_prefix(kFullWidthSpace.size());
        } else {
            break;
        }
    }
    for (;;) {
        if (endsWith(text, " ")) {
            text.remove_suffix(1);
        } else if (endsWith(text, kFullWidthSpace)) {
            text.remove_suffix(kFullWidthSpace.size());
        } else {
            break;
        }
    }
    return std::string(text);
}

std::vector<std::string> splitText(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    // The empty text gives no fields, not one empty field.
    if (text.empty()) return parts;
    // An empty separator cannot be searched for, so the whole text is the single field.
    if (separator.empty()) {
        parts.emplace_back(text);
        return parts;
    }
    size_t start = 0;
    for (;;) {
        size_t pos = text.find(separator, start);
        if (pos == std::string_view::npos) {
            // A trailing separator leaves start at the end and adds nothing: "a,,b," split at ","
            // gives "a", "", "b".
            if (start < text.size()) parts.emplace_back(text.substr(start));
            break;
        }
        parts.emplace_back(text.substr(start, pos - start));
        start = pos + separator.size();
    }
    return parts;
}

std::string joinText(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        // The separator goes only between parts, never before the first or after the last.
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

std::string percentEncodeUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (isHexPassByte(c))
            out += static_cast<char>(c);
        else
            appendPercent(out, c);
    }
    return out;
}

std::string percentDecode(std::string_view text, bool plusIsSpace) {
    auto hexValue = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // With plusIsSpace a literal plus must arrive as %2B; it then decodes to '+', because
        // decoded bytes are not examined again.
        if (text[i] == '+' && plusIsSpace) {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string urlEncodeComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        // The unreserved characters of RFC 3986; a space becomes %20, not '+'.
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || c == '.' || c == '~';
        if (plain)
            out += static_cast<char>(c);
        else
            appendPercent(out, c);
    }
    return out;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    // substr clamps at the end of the text, so a prefix longer than the text compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string toLowerAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        // Only A to Z change; bytes of 0x80 and above, and so UTF-8 sequences, stay as they are.
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    });
    return out;
}

bool containsNoCase(std::string_view text, std::string_view needle) {
    return toLowerAscii(text).find(toLowerAscii(needle)) != std::string::npos;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty `from` would be found at the same position forever, so the text is returned
    // unchanged.
    if (from.empty()) return std::string(text);
    std::string out;
    size_t start = 0;
    for (;;) {
        size_t pos = text.find(from, start);
        if (pos == std::string_view::npos) break;
        out.append(text.substr(start, pos - start));
        out.append(to);
        // The search resumes after the replaced occurrence, so text produced by `to` is never
        // replaced again.
        start = pos + from.size();
    }
    out.append(text.substr(start));
    return out;
}

} // namespace pb
