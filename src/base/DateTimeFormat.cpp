/*
 * Checks, parses, converts and renders the plain DateTime record. Parsing splits trimmed text into
 * numbers and single marks, then checks the marks' pattern and the values through isValidDateTime.
 * Rendering walks a picture, taking quoted text whole and each run of one letter as one field;
 * date and time are separate passes, each cut to 49 bytes. secondsOfDateTime counts civil days by
 * arithmetic alone, with no time zone.
 */
#include "base/DateTimeFormat.h"

#include "base/LocalTime.h"

#include <ctime>
#include <vector>

namespace pb {

namespace {

bool isLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1..12; isValidDateTime checks the month before it calls this.
int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

std::string padded(int value, size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

// Counts how often the character at `at` repeats from there: in "yyyy-MM" it gives 4 at 0 and 1 at
// 4.
size_t runLength(std::string_view picture, size_t at) {
    size_t n = 1;
    while (at + n < picture.size() && picture[at + n] == picture[at])
        ++n;
    return n;
}

std::string cutTo49Bytes(std::string text) {
    if (text.size() <= 49) return text;
    // Never inside a character: a cut one goes whole.
    size_t cut = 49;
    // Backs up over UTF-8 continuation bytes (10xxxxxx) at the cut, then drops from the lead byte
    // on; a three-byte character starting at byte 48 leaves 48 bytes.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
    return text;
}

// Text in single quotes stands as it is (an unclosed quote runs to the end).
bool takeQuoted(std::string_view picture, size_t& i, std::string& out) {
    if (picture[i] != '\'') return false;
    size_t end = picture.find('\'', i + 1);
    if (end == std::string_view::npos) end = picture.size();
    out.append(picture.substr(i + 1, end - i - 1));
    i = end + 1;
    return true;
}

std::string renderDate(const DateTime& v, std::string_view picture) {
    std::string out;
    for (size_t i = 0; i < picture.size();) {
        char c = picture[i];
        if (takeQuoted(picture, i, out)) continue;
        // A whole run is one field: "yyyy" is one year, and "MMM" (longer than two) is copied as
        // it stands.
        size_t n = runLength(picture, i);
        if (c == 'y') {
            // Year 2005 gives "2005" for three or more y, "05" for "yy" and "5" for "y".
            out += n >= 3   ? padded(v.year, 4)
                   : n == 2 ? padded(v.year % 100, 2)
                            : std::to_string(v.year % 100);
        } else if (c == 'M' && n <= 2) {
            out += padded(v.month, n);
        } else if (c == 'd' && n <= 2) {
            out += padded(v.day, n);
        } else {
            out.append(picture.substr(i, n));
        }
        i += n;
    }
    return out;
}

std::string renderTime(const DateTime& v, std::string_view picture, bool force24) {
    std::string out;
    for (size_t i = 0; i < picture.size();) {
        char c = picture[i];
        if (takeQuoted(picture, i, out)) continue;
        size_t n = runLength(picture, i);
        size_t width = n >= 2 ? 2 : 1;
        if (c == 'H' || (c == 'h' && force24)) {
            out += padded(v.hour, width);
        } else if (c == 'h') {
            int h12 = v.hour % 12 == 0 ? 12 : v.hour % 12;
            out += padded(h12, width);
        } else if (c == 'm') {
            out += padded(v.minute, width);
        } else if (c == 's') {
            out += padded(v.second, width);
        } else if (c == 't') {
            out += n >= 2 ? (v.hour < 12 ? "AM" : "PM") : (v.hour < 12 ? "A" : "P");
        } else {
            out.append(picture.substr(i, n));
        }
        i += n;
    }
    return out;
}

} // namespace

bool isValidDateTime(const DateTime& v) {
    return v.year >= 1601 && v.year <= 30827 && v.month >= 1 && v.month <= 12 && v.day >= 1 &&
           v.day <= daysInMonth(v.year, v.month) && v.hour >= 0 && v.hour <= 23 && v.minute >= 0 &&
           v.minute <= 59 && v.second >= 0 && v.second <= 59;
}

DateTime localDateTime(std::chrono::system_clock::time_point when) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm parts{};
    localTimeOf(t, parts);
    // struct tm counts years from 1900 and months from 0, hence the +1900 and +1.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

long long secondsOfDateTime(const DateTime& v) {
    // Days from the civil date (Howard Hinnant's algorithm).
    const long long y = v.year - (v.month <= 2 ? 1 : 0);
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (v.month + (v.month > 2 ? -3 : 9)) + 2) / 5 + v.day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = era * 146097 + doe - 719468;
    return days * 86400 + v.hour * 3600 + v.minute * 60 + v.second;
}

std::optional<DateTime> parseDateTimeText(std::string_view text) {
    auto trimmed = [](std::string_view t) {
        while (!t.empty() && t.front() == ' ')
            t.remove_prefix(1);
        while (!t.empty() && t.back() == ' ')
            t.remove_suffix(1);
        return t;
    };
    text = trimmed(text);
    // Numbers separated by the allowed marks; at most one space between date and time.
    std::vector<int> parts;
    std::vector<char> marks;
    size_t i = 0;
    while (i < text.size()) {
        // Every number must start with a digit, so a leading mark, two marks in a row or a doubled
        // space fail here; empty text fails the count check below.
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        int value = 0;
        size_t digits = 0;
        // At most five digits per number keeps value in int range; a sixth digit is then taken as
        // a mark and rejected below.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 5) {
            value = value * 10 + (text[i] - '0');
            ++i;
            ++digits;
        }
        parts.push_back(value);
        if (i == text.size()) break;
        marks.push_back(text[i++]);
    }
    if (parts.size() != 3 && parts.size() != 5 && parts.size() != 6) return std::nullopt;
    for (size_t k = 0; k < marks.size(); ++k) {
        const char m = marks[k];
        // "2019/3/8 12:05" passes with marks '/', '/', ' ', ':'; "2019-03/08" fails because its
        // second mark differs from the first.
        const bool ok = k < 2    ? (m == '-' || m == '/' || m == '.') && m == marks[0]
                        : k == 2 ? m == ' '
                                 : m == ':';
        if (!ok) return std::nullopt;
    }
    DateTime value{parts[0], parts[1], parts[2]};
    if (parts.size() >= 5) {
        value.hour = parts[3];
        value.minute = parts[4];
        // Without seconds the second is 0; a date alone keeps DateTime's zeros, midnight.
        value.second = parts.size() == 6 ? parts[5] : 0;
    }
    if (!isValidDateTime(value)) return std::nullopt;
    return value;
}

std::string formatDateTime(const DateTime& value, std::string_view datePicture,
                           std::string_view timePicture, bool forceTwentyFourHour) {
    if (!isValidDateTime(value)) return {};
    std::string out;
    // Pictures under three characters render nothing; the two outputs join with no separator, so
    // any space between them belongs in a picture.
    if (datePicture.size() >= 3) out += cutTo49Bytes(renderDate(value, datePicture));
    if (timePicture.size() >= 3)
        out += cutTo49Bytes(renderTime(value, timePicture, forceTwentyFourHour));
    return out;
}

} // namespace pb
