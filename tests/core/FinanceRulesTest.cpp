/*
 * Tests the finance rules. They cover income date ranges, the rounded income total, income and
 * withdrawal rows from replies, and record query fields. They also cover timestamp texts, the
 * clock style a locale implies, password and security checks, and the fields those changes send.
 * MachineZone sets the machine's time zone for one case, so timestamp texts can be checked at UTC
 * and UTC+8 wherever the tests run.
 */
#include "base/Gbk.h"
#include "finance/Income.h"
#include "finance/Records.h"
#include "finance/Security.h"
#include "finance/Withdrawals.h"
#include "support/MachineZone.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace pb;
using pb::test::kZoneUtc;
using pb::test::kZoneUtcPlus8;
using pb::test::MachineZone;

namespace {

JMap reply(const std::string& json) {
    JMap map;
    EXPECT_TRUE(map.FromJSON(json));
    return map;
}

// The time of day defaults to midnight.
DateTime at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
    return {y, m, d, hh, mm, ss};
}

} // namespace

TEST(IncomeRange, OnlyCalendarDatesCountAndThirtyDaysAreRefused) {
    struct Case {
        DateTime start, end;
        const char* begin; // nullptr: refused
        const char* endText;
    } cases[] = {
        {at(2019, 3, 1), at(2019, 3, 31), nullptr, nullptr},
        {at(2019, 3, 1), at(2019, 3, 30), "2019-3-1", "2019-3-30"},
        {at(2019, 3, 8, 23, 59, 59), at(2019, 3, 8), "2019-3-8", "2019-3-8"},
        {at(2019, 3, 30), at(2019, 3, 1), "2019-3-30", "2019-3-1"}, // end before start
        {at(2019, 3, 1, 23, 59, 59), at(2019, 3, 31, 0, 0, 1), nullptr, nullptr},
        {at(2019, 3, 1, 0, 0, 0), at(2019, 3, 30, 23, 59, 59), "2019-3-1", "2019-3-30"},
        {at(2019, 2, 1), at(2019, 3, 2), "2019-2-1", "2019-3-2"}, // 29 days over February
        {at(2019, 2, 1), at(2019, 3, 3), nullptr, nullptr},
        {at(2020, 2, 1), at(2020, 3, 1), "2020-2-1", "2020-3-1"}, // leap year: 29 days
        {at(2018, 12, 15), at(2019, 1, 13), "2018-12-15", "2019-1-13"},
        {at(2018, 12, 15), at(2019, 1, 14), nullptr, nullptr},
    };
    // Only calendar dates count, so times are ignored: 1 March 23:59:59 to 31 March 00:00:01 is 30
    // days and refused, while 1 to 30 March is 29 days and passes. Dates come out without leading
    // zeros, and an end before the start is passed on as given.
    for (const Case& c : cases) {
        const auto range = incomeRange(c.start, c.end);
        // The label shows full start and end times when a case fails.
        const std::string label = formatDateTime(c.start, "yyyy-MM-dd ", "HH:mm:ss", false) +
                                  " to " + formatDateTime(c.end, "yyyy-MM-dd ", "HH:mm:ss", false);
        if (!c.begin) {
            EXPECT_FALSE(range) << label;
            continue;
        }
        ASSERT_TRUE(range) << label;
        EXPECT_EQ(range->beginDate, c.begin) << label;
        EXPECT_EQ(range->endDate, c.endText) << label;
    }
}

TEST(IncomeTotal, RoundedToCentsHalvesAwayFromZeroInTheShortForm) {
    struct Case {
        std::vector<std::string> prices;
        const char* caption;
    } cases[] = {
        {{"0.1", "0.2", "1"}, "总收入：1.3"},
        {{"10", "2"}, "总收入：12"},
        {{}, "总收入：0"},
        {{"1.005"}, "总收入：1.01"}, // stored below 1.005, still a half cent
        {{"2.675"}, "总收入：2.68"},
        {{"0.125"}, "总收入：0.13"},
        {{"9.995"}, "总收入：10"},
        {{"0.004"}, "总收入：0"},
        {{"-0.004"}, "总收入：0"}, // never "-0"
        {{"-1.005"}, "总收入：-1.01"},
        {{"0.333", "0.333", "0.333"}, "总收入：1"},
        {{"1234567.891"}, "总收入：1234567.89"},
        {{"", "abc", "1.5元", " 2"}, "总收入：3.5"}, // empty and non-numeric cells count 0
        {{"nan", "inf", "-inf", "2"}, "总收入：2"},
        {{"0.50", "1.20", "0.45"}, "总收入：2.15"},
    };
    // Rounding is half away from zero, even for 1.005 and 2.675, whose stored doubles lie below
    // the half cent. Trailing zeros are dropped (9.995 gives 10), and -0.004 gives 0. "1.5元" adds
    // 1.5 and " 2" adds 2, for 3.5, while nan and inf add nothing.
    for (const Case& c : cases) {
        std::string label;
        for (const auto& p : c.prices)
            label += "[" + p + "]";
        EXPECT_EQ(incomeTotalCaption(c.prices), c.caption) << label;
    }
    // 1e20 comes back unchanged, and 0.1 + 0.2 rounds to exactly 0.3.
    EXPECT_EQ(roundToCents(1e20), 1e20);
    EXPECT_EQ(roundToCents(0.1 + 0.2), 0.3);
}

TEST(IncomeRecords, RowsKeepTheRepliesTextsAndAnErrorListsNothing) {
    // itemId and price may be numbers or strings, and a missing mobile is empty. The total sums
    // the price column: 0.50 + 1.2 = 1.7.
    const IncomeRecords records = incomeRecordsFrom(reply(R"({"status":"0","data":[
        {"itemId":"12","itemName":"淘宝","mobile":"13800138000","price":"0.50","time":"2019-03-08 12:40:00"},
        {"itemId":7,"itemName":"微信","price":1.2,"time":"2019-03-08 13:02:11"}]})"));
    ASSERT_EQ(records.rows.size(), 2u);
    EXPECT_EQ(records.rows[0], (std::vector<std::string>{"1", "12", "淘宝", "13800138000", "0.50",
                                                         "2019-03-08 12:40:00"}));
    EXPECT_EQ(records.rows[1],
              (std::vector<std::string>{"2", "7", "微信", "", "1.2", "2019-03-08 13:02:11"}));
    EXPECT_EQ(records.totalCaption, "总收入：1.7");

    for (const char* json :
         {R"({"status":"-1","message":"登录已失效，请重新登录"})", R"({"status":"0","data":[]})"}) {
        // A failed status and an empty data list give the same result: no rows and a total of 0.
        const IncomeRecords none = incomeRecordsFrom(reply(json));
        EXPECT_TRUE(none.rows.empty()) << json;
        EXPECT_EQ(none.totalCaption, "总收入：0") << json;
    }
}

TEST(RecordQuery, DatesGoOnlyWhenBothAreGiven) {
    // beginDate and endDate follow the type only when both are non-empty.
    EXPECT_EQ(recordQueryFields("t", kIncomeRecords, "2019-3-1", "2019-3-30").ToFormString(),
              "token=t&type=merchantIncome&beginDate=2019-3-1&endDate=2019-3-30");
    EXPECT_EQ(recordQueryFields("t", kIncomeRecords, "2019-3-1", "").ToFormString(),
              "token=t&type=merchantIncome");
    EXPECT_EQ(recordQueryFields("t", kWithdrawalRecords).ToFormString(),
              "token=t&type=merchantCashWithdraw");
}

TEST(TimestampToText, SecondsAtUtcPlus8MillisecondsInTheMachinesZone) {
    using enum ClockStyle;
    struct Case {
        const char* date;
        ClockStyle clock;
        const char* zone;
        const char* expected;
    } cases[] = {
        // Ten digits: seconds shown at UTC+8 whatever the machine's zone.
        {"1552020000", TwentyFourHour, kZoneUtcPlus8, "2019-03-08 12:40:00"},
        {"1552020000", TwelveHour, kZoneUtcPlus8, "2019-03-08 12:40:00"}, // 12 stays 12
        {"1552020000", TwentyFourHour, kZoneUtc, "2019-03-08 12:40:00"},
        {"1552000000", TwentyFourHour, kZoneUtcPlus8, "2019-03-08 07:06:40"},
        {"1552000000", TwelveHour, kZoneUtc, "2019-03-08 07:06:40"},
        {"1552032000", TwentyFourHour, kZoneUtc, "2019-03-08 16:00:00"},
        {"1552032000", TwelveHour, kZoneUtc, "2019-03-08 04:00:00"}, // no AM/PM
        {"1551974700", TwentyFourHour, kZoneUtcPlus8, "2019-03-08 00:05:00"},
        {"1551974700", TwelveHour, kZoneUtcPlus8, "2019-03-08 12:05:00"},
        {"0000000000", TwentyFourHour, kZoneUtc, "1970-01-01 08:00:00"},
        // Anything else that is a number: milliseconds in the machine's zone,
        // month and day without leading zeros, hours 00 to 23 on any locale.
        {"1552020000000", TwentyFourHour, kZoneUtcPlus8, "2019-3-8 12:40:00"},
        {"1552020000000", TwentyFourHour, kZoneUtc, "2019-3-8 04:40:00"},
        {"1552032000000", TwelveHour, kZoneUtcPlus8, "2019-3-8 16:00:00"},
        {"", TwentyFourHour, kZoneUtcPlus8, "1970-1-1 08:00:00"},
        {"", TwelveHour, kZoneUtc, "1970-1-1 00:00:00"},
        {"155202000", TwentyFourHour, kZoneUtc, "1970-1-2 19:06:42"},
        {" 1552020000000 ", TwentyFourHour, kZoneUtc, "2019-3-8 04:40:00"},
        {"1552020000999.9", TwentyFourHour, kZoneUtc, "2019-3-8 04:40:00"},
        {"-1", TwentyFourHour, kZoneUtc, "1969-12-31 23:59:59"},
        {"1e3", TwentyFourHour, kZoneUtc, "1970-1-1 00:00:01"},
        {"15520200000000", TwentyFourHour, kZoneUtc, "2461-10-24 22:40:00"},
        // Not a count of time: empty.
        {"2019-03-08", TwentyFourHour, kZoneUtcPlus8, ""}, // ten bytes, but a written date
        {"2019-03-08 12:40:00", TwentyFourHour, kZoneUtcPlus8, ""},
        {"12345abcde", TwentyFourHour, kZoneUtcPlus8, ""},
        {"abc", TwentyFourHour, kZoneUtcPlus8, ""},
        {"nan", TwentyFourHour, kZoneUtcPlus8, ""},
        {"99999999999999999", TwentyFourHour, kZoneUtcPlus8, ""}, // beyond any date
    };
    // Ten digits are seconds shown at UTC+8, zero-padded, with 12-hour style giving 04:00 for
    // 16:00 and 12:05 for 00:05. Any other number is milliseconds in the machine's zone, is always
    // 24-hour, and has its fraction cut off. For example, nine-digit 155202000 ms is 1970-1-2
    // 19:06:42 UTC, and "-1" is the second before the epoch.
    for (const Case& c : cases) {
        // The zone is set per case, so each expectation holds on any machine.
        const MachineZone zone(c.zone);
        EXPECT_EQ(timestampToText(c.date, c.clock), c.expected)
            << "[" << c.date << "] " << (c.clock == TwelveHour ? "12h " : "24h ") << c.zone;
    }
}

// The hour letter of the locale's time format decides: "h" is a 12-hour
// clock whatever marks the half of the day ("AP", or zh_TW's "B").
TEST(TimestampToText, TheClockFollowsTheLocalesHourLetter) {
    struct Case {
        QLocale locale;
        ClockStyle clock;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), ClockStyle::TwelveHour},
        {QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan),
         ClockStyle::TwelveHour},
        {QLocale(QLocale::Chinese, QLocale::China), ClockStyle::TwentyFourHour},
        {QLocale(QLocale::German, QLocale::Germany), ClockStyle::TwentyFourHour},
        {QLocale::c(), ClockStyle::TwentyFourHour},
    };
    // Only the hour letter of the long time format decides; the marker for the half of the day
    // plays no part.
    for (const Case& c : cases)
        EXPECT_EQ(clockStyleOf(c.locale), c.clock)
            << c.locale.name().toStdString() << " "
            << c.locale.timeFormat(QLocale::LongFormat).toStdString();
}

TEST(WithdrawalRecords, StatesAndTimesOfTheRows) {
    struct State {
        const char* status;
        const char* text;
    } states[] = {{"0", "未处理"}, {"1", "提现成功"}, {"2", "提现异常"}, {"3", ""},
                  {"", ""},        {"01", ""},        {" 1", ""}};
    // Only the exact texts "0", "1" and "2" have a state; padding or a leading zero gives empty.
    for (const State& s : states)
        EXPECT_EQ(withdrawalStateText(s.status), s.text) << "[" << s.status << "]";

    const MachineZone zone(kZoneUtc);
    // Row columns are number, name, account, amount, time, state and remark. A ten-digit string
    // date is shown at UTC+8, while the millisecond number follows the machine's UTC. Status "3"
    // gives an empty state.
    const auto rows = withdrawalRowsFrom(reply(R"({"status":"0","data":[
        {"alipayName":"张三","alipayUserName":"zs@example.com","amount":"100.50","date":"1552020000","status":"3","remark":"备注"},
        {"alipayName":"李四","amount":20,"date":1552020000000,"status":2}]})"),
                                         ClockStyle::TwentyFourHour);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "张三", "zs@example.com", "100.50",
                                                 "2019-03-08 12:40:00", "", "备注"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"2", "李四", "", "20", "2019-3-8 04:40:00",
                                                 "提现异常", ""}));
    // A failed status gives no rows at all.
    EXPECT_TRUE(
        withdrawalRowsFrom(reply(R"({"status":"1","message":"x"})"), ClockStyle::TwentyFourHour)
            .empty());
}

TEST(SecurityChecks, SpacesCountAsEmptyButTheComparisonIsExact) {
    struct Case {
        const char* oldText;
        const char* newText;
        const char* confirmation;
        const char* message;
    } cases[] = {
        {"old", "   ", "   ", kMissingInput}, // three spaces
        {"old", "\u3000", "\u3000", kMissingInput},
        {"", "abc", "abc", kMissingInput},
        {"old", "abc", "", kMissingInput},
        {"old", "abc ", "abc", kPasswordsDiffer}, // both trim to abc
        {"old", "abc", "abd", kPasswordsDiffer},
        {" old", "abc", "abc", ""}, // a leading space passes
        {"old", "\tabc", "\tabc", ""},
        {"旧密码", "新密码", "新密码", ""},
    };
    // The missing-input check treats text made only of spaces, ideographic space included, as
    // empty. The new password and its confirmation are compared exactly, so "abc " and "abc"
    // differ. A leading space or tab with other text passes.
    for (const Case& c : cases)
        EXPECT_EQ(checkPasswordChange(c.oldText, c.newText, c.confirmation), c.message)
            << "[" << c.oldText << "][" << c.newText << "][" << c.confirmation << "]";
    // The security change applies the same empty rule to both of its texts.
    EXPECT_EQ(checkSecurityChange("   ", "x"), kMissingInput);
    EXPECT_EQ(checkSecurityChange("x", "\u3000 "), kMissingInput);
    EXPECT_EQ(checkSecurityChange(" x", "y "), "");
}

TEST(SecurityFields, InOrderWithBase64OfTheGbkBytesAsTyped) {
    // Order: token, type, newPassword, oldPassword. Each password is Base64 of its GBK bytes with
    // any leading space kept, and the padding '=' is percent-encoded as %3D.
    EXPECT_EQ(passwordChangeFields("t", " old", "密码").ToFormString(),
              "token=t&type=changePassword&newPassword=w9zC6w%3D%3D&oldPassword=IG9sZA%3D%3D");
    // Order: token, type, new_choice, newPassword, oldPassword, old_choice. The answers are
    // encoded like passwords, surrounding spaces included, and a '+' in the Base64 becomes %2B.
    EXPECT_EQ(securityChangeFields("t", 1, "北京", 4, " 旧 ").ToFormString(),
              "token=t&type=changeIssue&new_choice=4&newPassword=IL7JIA%3D%3D"
              "&oldPassword=sbG%2BqQ%3D%3D&old_choice=1");
    EXPECT_EQ(std::string(kSecurityQuestions[4]), "你的出生地在哪里？");
}
