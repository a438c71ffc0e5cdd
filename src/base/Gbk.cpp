/*
 * Checks and repairs UTF-8 byte by byte and converts bytes to and from standard Base64; the last
 * pair joins Base64 with the GBK encode and decode declared beside them. The checker gives up at
 * the first bad sequence, while the repairer keeps every well-formed sequence and writes one
 * U+FFFD for each broken one.
 */
#include "base/Gbk.h"

#include <algorithm>

namespace pb {

bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n;
        unsigned int cp;
        // The lead byte's top bits give the length: 110xxxxx two bytes, 1110xxxx three, 11110xxx
        // four; a continuation byte or 11111xxx in lead position fails.
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c >> 5) == 0x6) {
            n = 2;
            cp = c & 0x1F;
        } else if ((c >> 4) == 0xE) {
            n = 3;
            cp = c & 0x0F;
        } else if ((c >> 3) == 0x1E) {
            n = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + n > text.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Rejects a longer encoding of a smaller code point, e.g. C0 80 decodes to 0 in two bytes;
        // code points past U+10FFFF and UTF-16 surrogates fail as well.
        bool overlong = (n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

std::string repairUtf8(std::string_view text) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size() + 16);
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        // The length of the sequence the lead byte begins and the range its
        // second byte must fall in (which excludes overlong forms, surrogates
        // and code points beyond U+10FFFF).
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        // C0 and C1 could only begin overlong two-byte forms, so they are not leads here; they and
        // F5 and above keep length 0.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        size_t good = length ? 1 : 0; // bytes of the sequence seen to be right
        while (good > 0 && good < length && i + good < text.size()) {
            const unsigned char c = static_cast<unsigned char>(text[i + good]);
            const bool fits = good == 1 ? c >= low && c <= high : c >= 0x80 && c <= 0xBF;
            if (!fits) break;
            ++good;
        }
        // E2 82 followed by 'A' stops at good 2, writes one U+FFFD for both bytes and keeps 'A';
        // E0 80 gives two, since 80 is below E0's low bound and is then itself a bad lead.
        if (length && good == length) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += kReplacement;
            // A byte that begins nothing has good 0 and still advances one, so the loop always
            // moves on.
            i += std::max<size_t>(good, 1);
        }
    }
    return out;
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
} // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                     (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        // "M" gives v 0x4D0000, indices 19 and 16, so "TQ=="; two leftover bytes give three
        // characters and one '='.
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool base64Decode(std::string_view text, std::string& bytesOut) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\r' && c != '\n' && c != '\t') clean += c;
    if (clean.size() % 4 != 0) return false;
    std::string out;
    out.reserve(clean.size() / 4 * 3);
    for (size_t i = 0; i < clean.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            char c = clean[i + k];
            // '=' is padding only in the last quartet's third or fourth place; anywhere else
            // base64Value refuses it. After a '=' in third place the fourth must be '=' too.
            if (c == '=' && i + 4 == clean.size() && k >= 2) {
                v[k] = 0;
                ++pad;
            } else {
                if (pad) return false; // data after padding
                v[k] = base64Value(c);
                if (v[k] < 0) return false;
            }
        }
        unsigned bits = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        out += static_cast<char>((bits >> 16) & 0xFF);
        if (pad < 2) out += static_cast<char>((bits >> 8) & 0xFF);
        if (pad < 1) out += static_cast<char>(bits & 0xFF);
    }
    // bytesOut is set only on success, so a failed decode leaves it as it was; empty text decodes
    // to empty bytes.
    bytesOut = std::move(out);
    return true;
}

std::string base64OfGbk(std::string_view utf8) {
    return base64Encode(encodeGbk(utf8));
}

std::string textFromBase64Gbk(std::string_view base64) {
    std::string bytes;
    // A bad value and an empty one both come back as empty text.
    if (!base64Decode(base64, bytes)) return {};
    return decodeGbk(bytes);
}

} // namespace pb
