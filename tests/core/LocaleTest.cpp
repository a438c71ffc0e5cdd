// Numbers cross into texts (form bodies, panes, versions) with "." on every
// machine. Qt applies the user's locale to the C library at start-up, and a
// comma-decimal locale turns printf's "0.5" into "0,5" and makes strtod stop
// at the ".": these tests run under such a locale.
#include "app/AccountStatus.h"
#include "app/Update.h"
#include "base/Number.h"
#include "base/json/JsonDocument.h"
#include "base/json/ScriptJson.h"
#include "net/ApiEnvelope.h"
#include "support/CommaDecimalLocale.h"

#include <gtest/gtest.h>

using namespace pb;

namespace {

class CommaDecimal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!locale_.available()) GTEST_SKIP() << test::CommaDecimalLocale::kUnavailable;
        ASSERT_TRUE(test::CommaDecimalLocale::cLibraryWritesAComma());
    }
    test::CommaDecimalLocale locale_;
};

} // namespace

TEST_F(CommaDecimal, NumbersBecomeTextWithAPoint) {
    EXPECT_EQ(formatNumber(0.5), "0.5");
    EXPECT_EQ(formatNumber(12345678901234.0), "1.234567890123e+13");
    EXPECT_EQ(formatMoney(12.5), "12.50");
    EXPECT_EQ(balancePaneText("12.50"), "余额：12.50元");

    JMap fields;
    fields.CreateByDatas({{"token", "t"}, {"price", 0.5}});
    EXPECT_EQ(fields.ToFormString("UTF-8"), "token=t&price=0.5");
    EXPECT_EQ(jsonToFormBody(R"({"price":0.25,"n":3})"), "price=0.25&n=3");

    ScriptJson doc;
    ASSERT_TRUE(doc.parse(R"({"half":0.5,"rate":"0.15"})"));
    EXPECT_EQ(doc.getText("half"), "0.5");
}

TEST_F(CommaDecimal, TextsWithAPointReadAsTheirNumbers) {
    EXPECT_FLOAT_EQ(parseLeadingFloat("12.50"), 12.5f);
    EXPECT_DOUBLE_EQ(parseLeadingNumber(" 0.35元"), 0.35);
    double d = 0;
    ASSERT_TRUE(parseNumber("1.5", d));
    EXPECT_DOUBLE_EQ(d, 1.5);
    EXPECT_FALSE(parseNumber("1,5", d)); // the comma is not a decimal point here

    EXPECT_TRUE(offersNewerVersion({"1.5", "", "client"}));
    EXPECT_FALSE(offersNewerVersion({"1.0", "", "client"}));

    const std::array<float, 6> rates = feeRatesFrom(
        R"({"openFee":{"valueO":"0.1","valueT":0.12},"openDockFee":{"valueO":"0.2","valueT":"0.25"},)"
        R"("dockFee":{"valueO":"0.3","valueT":"0.15"}})");
    EXPECT_FLOAT_EQ(rates[0], 0.1f);
    EXPECT_FLOAT_EQ(rates[1], 0.12f);
    EXPECT_FLOAT_EQ(rates[5], 0.15f);

    ScriptJson doc;
    ASSERT_TRUE(doc.parse(R"({"half":0.5})"));
    EXPECT_DOUBLE_EQ(doc.getNumber("half"), 0.5);
}

namespace {
// Prices and balances from the platform: only a finite decimal number is
// one; a number too large to hold (1e39 for a float), "inf", "nan" and
// hexadecimal read as 0 (never as the largest value, never as -0).
void expectNumberReadings() {
    struct Case {
        const char* text;
        double leading;
        float leadingFloat;
        bool whole; // parseNumber takes it
    } cases[] = {
        {"12.50", 12.5, 12.5f, true}, {" +0.35元", 0.35, 0.35f, false},
        {"1,5", 1, 1, false},         {"1e400", 0, 0, true},
        {"-1e400", 0, 0, true},       {"1e-400", 0, 0, true},
        {"1e39", 1e39, 0, true},      {"0x10", 0, 0, false},
        {"-0x1p4", 0, 0, false},      {"-0", 0, 0, true},
        {"inf", 0, 0, false},         {"-Infinity", 0, 0, false},
        {"nan", 0, 0, false},         {"nan(1)", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseLeadingNumber(c.text), c.leading);
        EXPECT_EQ(formatMoney(parseLeadingNumber(c.text)), formatMoney(c.leading));
        EXPECT_EQ(parseLeadingFloat(c.text), c.leadingFloat);
        EXPECT_EQ(formatMoney(parseLeadingFloat(c.text)), formatMoney(c.leadingFloat));
        double d = -1;
        EXPECT_EQ(parseNumber(c.text, d), c.whole);
        if (c.whole) {
            EXPECT_EQ(formatNumber(d), formatNumber(c.leading));
        }
    }
}
} // namespace

TEST(Numbers, OnlyFiniteDecimalNumbersRead) {
    expectNumberReadings();
}

TEST_F(CommaDecimal, OnlyFiniteDecimalNumbersRead) {
    expectNumberReadings();
}
