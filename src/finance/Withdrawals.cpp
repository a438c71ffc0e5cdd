#include "finance/Withdrawals.h"

#include "base/DateTimeFormat.h"
#include "base/LocalTime.h"
#include "base/Number.h"
#include "finance/Records.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace pb {

namespace {

constexpr long long kUtcPlus8 = 8 * 3600;
// The largest distance from the epoch a date may have, in milliseconds.
constexpr double kMaxMilliseconds = 8.64e15;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

DateTime dateTimeOf(const std::tm& parts) {
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

std::string twoDigits(int value) {
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

std::string secondsToText(std::string_view digits, ClockStyle clock) {
    long long seconds = 0;
    parseInteger(digits, seconds);
    // A plain calendar time at UTC+8, with no daylight saving.
    const std::time_t shifted = static_cast<std::time_t>(seconds + kUtcPlus8);
    std::tm parts{};
    if (!gmtime_r(&shifted, &parts)) return {};
    return formatDateTime(dateTimeOf(parts), "yyyy-MM-dd ",
                          clock == ClockStyle::TwelveHour ? "hh:mm:ss" : "HH:mm:ss", false);
}

std::string trimmedBlanks(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::string millisecondsToText(std::string_view date) {
    const std::string text = trimmedBlanks(date);
    double value = 0;
    if (!text.empty() && !parseNumber(text, value)) return {};
    if (!std::isfinite(value) || std::fabs(value) > kMaxMilliseconds) return {};
    // Whole milliseconds, then the second they fall in.
    const auto milliseconds = static_cast<long long>(std::trunc(value));
    long long seconds = milliseconds / 1000;
    if (milliseconds % 1000 < 0) --seconds;
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (!localTimeOf(when, parts)) return {};
    const DateTime local = dateTimeOf(parts);
    if (local.year < 1) return {};
    return std::to_string(local.year) + "-" + std::to_string(local.month) + "-" +
           std::to_string(local.day) + " " + twoDigits(local.hour) + ":" + twoDigits(local.minute) +
           ":" + twoDigits(local.second);
}

} // namespace

std::string requestWithdrawal(const ApiContext& api, const std::string& amount) {
    JMap fields;
    fields.CreateByDatas({{"token", api.token}, {"amount", amount}});
    return callFormApi(api, "cashWithdraw", fields).GetString("message");
}

ClockStyle clockStyleOf(const QLocale& locale) {
    // The hour letter outside the quoted literal texts decides: "h" counts
    // 1 to 12, "H" 0 to 23. The half of the day may be marked by "a", "AP"
    // or (zh_TW) "B", or not at all.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('h'))
            return ClockStyle::TwelveHour;
        else if (!quoted && c == QLatin1Char('H'))
            return ClockStyle::TwentyFourHour;
    }
    return ClockStyle::TwentyFourHour;
}

std::string timestampToText(std::string_view date, ClockStyle clock) {
    // Ten digits are seconds. A ten-byte text that is not all digits (an
    // already written date such as 2019-03-08) is no count of seconds.
    if (date.size() == 10 && std::all_of(date.begin(), date.end(), isDigit))
        return secondsToText(date, clock);
    return millisecondsToText(date);
}

std::string withdrawalStateText(std::string_view status) {
    if (status == "0") return "未处理";
    if (status == "1") return "提现成功";
    if (status == "2") return "提现异常";
    return {};
}

std::vector<std::vector<std::string>> withdrawalRowsFrom(const JMap& reply, ClockStyle clock) {
    auto rows =
        recordRows(reply, {"alipayName", "alipayUserName", "amount", "date", "status", "remark"});
    for (auto& row : rows) {
        row[4] = timestampToText(row[4], clock);
        row[5] = withdrawalStateText(row[5]);
    }
    return rows;
}

std::vector<std::vector<std::string>> fetchWithdrawalRows(const ApiContext& api, ClockStyle clock) {
    return withdrawalRowsFrom(queryRecords(api, kWithdrawalRecords), clock);
}

} // namespace pb
