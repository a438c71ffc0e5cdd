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
