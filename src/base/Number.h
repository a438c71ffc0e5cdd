// Numbers to text and back, the same on every machine: "." is the decimal
// point whatever locale the user runs (the C library's printf and strtod
// follow the locale Qt applies at start-up; these never do).
#pragma once

#include <string>
#include <string_view>

namespace pb {

// At most 13 significant digits, no trailing zeros: printf's "%.13g" in the C locale.
std::string formatNumber(double value);

// Prices and balances: exactly two decimals ("%.2f" in the C locale).
std::string formatMoney(double value);

// The decimal number at the start of the text (leading white space and a
// sign allowed, the rest of the text ignored); 0 when the text does not start
// with one. Prices come from the platform, so only a finite decimal number
// is one: "inf", "nan" and hexadecimal ("0x10", which strtod reads as 16)
// read as 0, and so does a number too large to hold (strtod: the largest).
double parseLeadingNumber(std::string_view text);
// The same, read as a single-precision value (fee rates, balances, versions).
float parseLeadingFloat(std::string_view text);

// A decimal number that fills the rest of the text after leading white space,
// read as above: a number too large to hold is 0.
bool parseNumber(std::string_view text, double& out);

// An optionally signed decimal integer that fills the whole text.
bool parseInteger(std::string_view text, long long& out);

} // namespace pb
