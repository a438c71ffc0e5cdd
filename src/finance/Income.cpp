/*
 * Serves the income search. It turns two chosen date-times into the search's date texts and
 * refuses ranges of 30 days or more. It fetches the merchantIncome records through the shared
 * getRecord query and makes them into rows. It totals their prices into a caption. The total is
 * rounded to cents through its 15-digit decimal text, so binary noise from adding prices does not
 * show.
 */
#include "finance/Income.h"

#include "base/Number.h"
#include "finance/Records.h"

#include <charconv>
#include <cmath>

namespace pb {

namespace {

constexpr int kSignificantDigits = 15;
constexpr int kDaysRefused = 30;
constexpr long long kSecondsPerDay = 86'400;

// Only year, month and day are kept, so two times on the same day compare as equal.
DateTime calendarDate(const DateTime& value) {
    return {value.year, value.month, value.day};
}

// Adds one to a text of decimal digits.
std::string incremented(std::string digits) {
    // The carry runs from the right: "199" becomes "200", and "99" becomes "100" through the final
    // prefix.
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

} // namespace

std::optional<IncomeRange> incomeRange(const DateTime& start, const DateTime& end) {
    const DateTime first = calendarDate(start);
    const DateTime last = calendarDate(end);
    // Integer division counts whole days. From the 1st to the 31st of a month is 30 days and is
    // refused; to the 30th is 29 days and passes.
    const long long days = (secondsOfDateTime(last) - secondsOfDateTime(first)) / kSecondsPerDay;
    if (days >= kDaysRefused) return std::nullopt;
    return IncomeRange{formatDateTime(first, "yyyy-M-d", "", false),
                       formatDateTime(last, "yyyy-M-d", "", false)};
}

IncomeRecords incomeRecordsFrom(const JMap& reply) {
    IncomeRecords records;
    records.rows = recordRows(reply, {"itemId", "itemName", "mobile", "price", "time"});
    std::vector<std::string> prices;
    prices.reserve(records.rows.size());
    for (const auto& row : records.rows)
        prices.push_back(row[4]);
    records.totalCaption = incomeTotalCaption(prices);
    return records;
}

IncomeRecords fetchIncome(const ApiContext& api, const IncomeRange& range) {
    return incomeRecordsFrom(queryRecords(api, kIncomeRecords, range.beginDate, range.endDate));
}

double roundToCents(double value) {
    if (!std::isfinite(value)) return value;
    // The value as 15 significant decimal digits, d.ddd...e±x: the binary
    // noise of a sum of prices lies below them.
    char buffer[64];
    // Precision 14 in scientific form gives 15 significant digits, such as "1.30000000000000e+00".
    // The sign is put back at the end.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                         std::chars_format::scientific, kSignificantDigits - 1);
    if (ec != std::errc()) return value;
    const std::string text(buffer, end);
    const size_t e = text.find('e');
    // The decimal point is dropped: "1.30000000000000e+00" gives the digits "130000000000000".
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    int exponent = 0;
    // The leading '+' is skipped because std::from_chars does not accept one.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                    exponent);
    // Digits up to and including the second decimal.
    const int keep = exponent + 1 + 2;
    // An exponent of 12 or more puts every kept digit at or above the cents.
    if (keep >= kSignificantDigits) return value; // no digit below the cents
    std::string kept;
    if (keep > 0) {
        kept = digits.substr(0, static_cast<size_t>(keep));
        if (digits[static_cast<size_t>(keep)] >= '5') kept = incremented(kept);
    } else if (keep == 0 && digits[0] >= '5') {
        kept = "1";
    }
    if (kept.empty()) return 0.0;
    const std::string cents = kept + "e-2";
    double rounded = 0;
    std::from_chars(cents.data(), cents.data() + cents.size(), rounded);
    // This returns plain 0, so -0.001 does not come back as -0.
    if (rounded == 0) return 0.0;
    return value < 0 ? -rounded : rounded;
}

std::string incomeTotalCaption(const std::vector<std::string>& prices) {
    double total = 0;
    for (const std::string& price : prices) {
        // "nan" and "inf" are no prices: they count as 0 like any other text.
        const double value = parseLeadingNumber(price);
        // Non-finite parse results are skipped so they cannot make the total nan or inf.
        if (std::isfinite(value)) total += value;
    }
    return kIncomeTotalPrefix + formatNumber(roundToCents(total));
}

} // namespace pb
