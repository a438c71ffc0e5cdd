/*
 * Checks that the balance pane always shows two decimals, with empty or non-numeric amounts shown
 * as 0.00. Fee rates are read from numbers or numeric strings in the reply, and missing fields or
 * a non-JSON reply leave zeros.
 */
#include "app/AccountStatus.h"

#include <gtest/gtest.h>

using namespace pb;

TEST(AccountPanes, BalanceTextAndFeeRates) {
    EXPECT_EQ(balancePaneText("12.5"), "余额：12.50元");
    EXPECT_EQ(balancePaneText(""), "余额：0.00元");
    EXPECT_EQ(balancePaneText("abc"), "余额：0.00元");
    EXPECT_EQ(feeRatesFrom("<html>"), (std::array<float, 6>{}));
    auto rates =
        feeRatesFrom(R"({"openFee":{"valueO":0.1,"valueT":"0.2"},"dockFee":{"valueT":3}})");
    EXPECT_FLOAT_EQ(rates[0], 0.1f);
    EXPECT_FLOAT_EQ(rates[1], 0.2f);
    EXPECT_FLOAT_EQ(rates[2], 0.0f);
    EXPECT_FLOAT_EQ(rates[5], 3.0f);
}
