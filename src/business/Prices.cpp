#include "business/Prices.h"

#include "base/Number.h"

#include <cmath>

namespace pb {

std::string formatUserPrice(std::string_view priceText, PriceKind kind, const FeeRates& rates) {
    const float price = parseLeadingFloat(priceText);
    const size_t pair = (static_cast<size_t>(kind) - 1) * 2;
    const float rate = rates[pair];
    const float minimum = rates[pair + 1];
    float fee = price * rate;
    if (fee < minimum) fee = minimum;
    const float sum = price + fee;
    return formatMoney(sum);
}

std::string truncatePrice(std::string_view priceText) {
    const double value = parseLeadingNumber(priceText);
    if (!std::isfinite(value)) return "0";
    double cents = value * 100;
    // 0.29 x 100 is 28.999999999999996 in binary: a product that lies
    // within rounding error of a whole number of cents is that number.
    const double nearest = std::round(cents);
    if (std::fabs(cents - nearest) <= 1e-9 * std::fmax(1.0, std::fabs(cents))) cents = nearest;
    const double cut = std::floor(cents) / 100;
    return cut == 0 ? std::string("0") : formatNumber(cut);
}

} // namespace pb
