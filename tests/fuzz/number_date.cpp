// Numbers and date-times: read and written the same whatever the C library's
// locale (the run sets a comma-decimal one), consistent with one another,
// and in step with strtod in the C locale for plain decimal text that a
// double holds (larger reads as 0, unlike strtod).
#include "FuzzCheck.h"

#include "base/DateTimeFormat.h"
#include "base/Gbk.h"
#include "base/Number.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

using namespace pb;
using pb::fuzz::check;

namespace {

// Made once on first use and kept for the whole run. It lets strtod_l read with a dot decimal
// point whatever locale setlocale has made current.
locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

// Only whitespace, signs, digits, dots and exponent letters qualify. Hex, "inf" and "nan"
// spellings hold other letters, so they are never compared with strtod.
bool plainDecimal(const std::string& text) {
    return text.find_first_not_of(" \t\n\v\f\r+-.0123456789eE") == std::string::npos;
}

// NaN compares unequal even to itself, so two NaNs are counted as the same here.
bool same(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Reads one text three ways: whole, leading and integer. A whole read must match the leading read,
// and an integer read must also read as a number of equal value. A comma accepted as a decimal
// point would mean the comma-decimal locale of the run leaked in.
void checkNumbers(const std::string& text) {
    const double leading = parseLeadingNumber(text);
    double whole = 0;
    if (parseNumber(text, whole)) {
        check(same(whole, leading), "a whole number reads the same as a leading one", text);
        check(text.find(',') == std::string::npos, "no comma is a decimal point", text);
    }
    long long integer = 0;
    if (parseInteger(text, integer)) {
        check(parseNumber(text, whole) && whole == static_cast<double>(integer),
              "an integer is a number of the same value", text);
    }
    if (plainDecimal(text)) {
        const double reference = strtod_l(text.c_str(), nullptr, cLocale());
        // strtod overflows to infinity on text such as "1e999", where the leading read must give
        // +0 instead. An underflow such as "1e-999" is finite, so both must give 0.
        if (std::isfinite(reference))
            check(same(leading, reference), "plain decimal text reads as strtod reads it", text);
        else
            check(leading == 0 && !std::signbit(leading), "a number too large to hold reads as 0",
                  text);
    }
    // This holds for every text, plain or not: no spelling yields infinity or NaN.
    check(std::isfinite(leading), "only a finite number is one", text);
}

void checkFormatting(double value) {
    // Infinities and NaN are skipped, since the readers never return them.
    if (!std::isfinite(value)) return;
    const std::string shown = formatNumber(value);
    double back = 0;
    check(parseNumber(shown, back), "a written number reads back", shown);
    // The relative bound 1e-12 allows for rounding in the written form.
    check(std::fabs(back - value) <= std::fabs(value) * 1e-12, "13 digits keep the value", shown);
    const std::string money = formatMoney(value);
    const size_t point = money.find('.');
    // The dot must be third from the end: "12.50" has its dot at 2 and a size of 5.
    check(point != std::string::npos && point + 3 == money.size(), "money has two decimals", money);
    // The 1e-15 relative term covers large values, where a cent is below double precision; for
    // 1e20 it allows 1e5.
    check(parseNumber(money, back) && std::fabs(back - value) <= 0.005 + std::fabs(value) * 1e-15,
          "money reads back to the cent", money);
}

// Text that parses as a date-time must be valid and must survive a round trip through a fixed
// picture. The round trip is compared as seconds, not field by field. The fuzzed pictures are
// rendered only when they are valid UTF-8 themselves.
void checkDateTime(const std::string& text, std::string_view datePicture,
                   std::string_view timePicture, bool twentyFour) {
    const auto parsed = parseDateTimeText(text);
    if (!parsed) return;
    check(isValidDateTime(*parsed), "a date-time read is valid", text);
    const std::string written = formatDateTime(*parsed, "yyyy-MM-dd", " HH:mm:ss", true);
    const auto again = parseDateTimeText(written);
    check(again && secondsOfDateTime(*again) == secondsOfDateTime(*parsed),
          "a date-time written reads back", written);
    if (isValidUtf8(datePicture) && isValidUtf8(timePicture))
        check(isValidUtf8(formatDateTime(*parsed, datePicture, timePicture, twentyFour)),
              "pictures of valid UTF-8 render valid UTF-8");
}

} // namespace

// Runs once before any input, so every input is read under the comma-decimal locale.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The locale a German user's start-up applies; numbers must not notice.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Reordering these calls changes what each saved corpus input decodes to.
    FuzzedDataProvider in(data, size);
    const double value = in.ConsumeFloatingPoint<double>();
    const bool twentyFour = in.ConsumeBool();
    const std::string datePicture = in.ConsumeRandomLengthString(80);
    const std::string timePicture = in.ConsumeRandomLengthString(80);
    const std::string text = in.ConsumeRemainingBytesAsString();
    checkNumbers(text);
    checkFormatting(value);
    checkDateTime(text, datePicture, timePicture, twentyFour);
    return 0;
}
