#include "base/Number.h"

#include <charconv>
#include <cmath>

namespace pb {

namespace {

bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view skipSpaces(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

// The end of the number read, or nullptr when the text does not start with
// one. from_chars reads decimal only (no "0x"), but refuses a leading '+',
// which a platform's text may carry.
template <typename T> const char* readLeading(std::string_view text, T& out) {
    text = skipSpaces(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) return nullptr;
    }
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end == text.data()) return nullptr;
    // "inf" and "nan" are no amount of money.
    if (ec == std::errc() && !std::isfinite(value)) return nullptr;
    // Out of range: 0, unsigned (strtod would give the largest value, and a
    // price that large shown to the merchant is worse than none; "-0.00" too).
    if (ec == std::errc::result_out_of_range) {
        out = T{};
        return end;
    }
    out = negative && value != 0 ? -value : value; // "-0" is 0
    return end;
}

} // namespace

std::string formatNumber(double value) {
    char buffer[64];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 13);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

std::string formatMoney(double value) {
    char buffer[400]; // the largest double in fixed notation has 309 digits
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

double parseLeadingNumber(std::string_view text) {
    double value = 0;
    return readLeading(text, value) ? value : 0.0;
}

float parseLeadingFloat(std::string_view text) {
    float value = 0;
    return readLeading(text, value) ? value : 0.0f;
}

bool parseNumber(std::string_view text, double& out) {
    double value = 0;
    const char* end = readLeading(text, value);
    if (!end || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

bool parseInteger(std::string_view text, long long& out) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-') return false;
    }
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace pb
