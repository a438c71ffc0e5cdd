// Prices as the merchant's pages show them: the price a platform user pays
// beside the merchant's own, and the merchant's price cut to whole cents.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace pb {

// Which pair of fee rates a price uses. The values are the platform's kinds.
enum class PriceKind {
    Project = 1,       // the project list: openFee
    PublicCode = 2,    // a public docking code: openDockFee
    ExclusiveCode = 3, // an exclusive docking code: dockFee
};

// openFee, openDockFee and dockFee, each the rate (valueO) then the minimum
// fee (valueT); all 0 until the platform's fee reply has come.
using FeeRates = std::array<float, 6>;

// The merchant price plus its fee (price x rate in single precision, at
// least the minimum fee), with exactly two decimals. A text that is not a
// number counts as 0.
std::string formatUserPrice(std::string_view priceText, PriceKind kind, const FeeRates& rates);

// The price box's text cut down to whole cents (towards minus infinity:
// -1.234 becomes -1.24) and written as the shortest decimal text; a text
// that is not a number becomes 0. A price already in whole cents stays as
// typed although its binary value lies just below it (0.29 stays 0.29).
std::string truncatePrice(std::string_view priceText);

} // namespace pb
