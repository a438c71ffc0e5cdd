/*
 * Implements the create-docking dialog's helpers: extracting digits, telling Chinese-only flag
 * texts from prices, prefilling from a list row, and building and sending the createCode form.
 * dockingPrefill uses isDoubleByteText on column 4 to decide whether that cell holds a price.
 * createDockingCode sends createCodeFields and reads the reply as a Verdict.
 */
#include "business/CreateDocking.h"

#include "base/Gbk.h"
#include "base/Number.h"
#include "base/RegexHelper.h"
#include "base/Text.h"

#include <algorithm>
#include <cmath>

namespace pb {

namespace {

// The price box's text as the platform gets it: 0 when it is not a number.
double priceOf(std::string_view text) {
    const double price = parseLeadingNumber(text);
    // A non-finite parse becomes 0, so the price sent is always a finite number.
    return std::isfinite(price) ? price : 0;
}

} // namespace

std::string digitsOf(std::string_view text) {
    RegexHelper regex;
    regex.create("[0-9]", text);
    std::string digits;
    // Matches are counted from 1 to matchCount, one digit each, so "a1b23" gives "123".
    for (int i = 1; i <= regex.matchCount(); ++i)
        digits += regex.matchText(i);
    return digits;
}

bool isDoubleByteText(std::string_view text) {
    // The bytes tested are those of the text without its spaces: a flag
    // with a leading space is still a flag.
    const std::string bytes = encodeGbk(replaceAll(text, " ", ""));
    // Zero or one byte is never a flag, since a double-byte character needs two.
    if (bytes.size() <= 1) return false;
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

DockingPrefill dockingPrefill(const std::string& idText, const std::string& name,
                              const std::string& column4) {
    DockingPrefill prefill;
    prefill.searchText = name;
    long long id = 0;
    // A whole-number id is taken as is; otherwise the leading number is truncated, e.g. "12.7x"
    // gives 12, and a non-finite value or one beyond 9e18 in size, outside long long's range,
    // gives 0.
    if (!parseInteger(trimSpaces(idText), id)) {
        const double leading = parseLeadingNumber(idText);
        id = std::isfinite(leading) && std::fabs(leading) < 9e18 ? static_cast<long long>(leading)
                                                                 : 0;
    }
    // The summary line carries id 0; the project entry shows the raw id text in brackets before
    // the name.
    prefill.items = {{"共查询到1个项目", 0}, {"[" + idText + "]" + name, id}};
    if (!isDoubleByteText(column4)) prefill.price = column4;
    return prefill;
}

JMap createCodeFields(const std::string& token, long long itemId, std::string_view priceText,
                      bool isPublic, const std::string& message) {
    JMap fields;
    fields.CreateByDatas({{"token", token},
                          {"itemId", itemId},
                          {"price", priceOf(priceText)},
                          {"isOpen", isPublic ? 1 : 0},
                          {"message", message}});
    return fields;
}

ActionReply createDockingCode(const ApiContext& api, long long itemId, std::string_view priceText,
                              bool isPublic, const std::string& message) {
    const JMap reply = callFormApi(
        api, "createCode", createCodeFields(api.token, itemId, priceText, isPublic, message));
    return Verdict::of(reply);
}

} // namespace pb
