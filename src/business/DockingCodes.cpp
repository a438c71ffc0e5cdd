/*
 * Fetches the merchant's docking codes with getMerchantCode, reads each element of the reply's
 * data list into a DockingCode, and turns each code into the ten texts of a list row. It also
 * works back from those row texts. Column 1 is written as "itemId-code" and column 2 as
 * "[itemId]itemName", and codeToSwitch, codeToRemove and projectNameOf parse exactly these forms.
 * So dockingCodeTexts and those parsers must change together. The same public or exclusive choice
 * picks the fee pair both when a row is built and when userPriceOfRow reprices it from its 方式
 * text.
 */
#include "business/DockingCodes.h"

#include "base/Text.h"

#include <iterator>

namespace pb {

namespace {

// Builds the path of member `suffix` in the i-th data element, counted from 1; for example,
// element(3, "code") gives "//data[3].code".
std::string element(int i, const char* suffix) {
    return "//data[" + std::to_string(i) + "]." + suffix;
}

// These two texts are shown in the 方式 column and are also what userPriceOfRow compares against, so
// renaming one changes how listed rows are repriced.
constexpr const char* kExclusive = "专属";
constexpr const char* kPublic = "公开";

// A public code uses the openDockFee pair of the rates; anything else uses the dockFee pair.
PriceKind priceKind(bool isPublic) {
    return isPublic ? PriceKind::PublicCode : PriceKind::ExclusiveCode;
}

} // namespace

DockingCodeList fetchDockingCodes(const ApiContext& api) {
    JMap fields;
    fields.CreateByDatas({{"token", api.token}, {"machineToken", api.machineToken}});
    return dockingCodesFrom(callFormApi(api, "getMerchantCode", fields));
}

DockingCodeList dockingCodesFrom(const JMap& reply) {
    DockingCodeList list;
    // Only the Verdict part of the list is assigned. On failure the list goes back with no codes.
    static_cast<Verdict&>(list) = Verdict::of(reply);
    if (!list.succeeded) return list;
    // A count of 0 skips the loop and leaves `codes` empty.
    const int count = reply.Count("//data");
    for (int i = 1; i <= count; ++i) {
        DockingCode c;
        c.itemId = reply.GetInt(element(i, "itemId"));
        c.code = reply.GetString(element(i, "code"));
        c.itemName = reply.GetString(element(i, "itemName"));
        c.price = reply.GetString(element(i, "price"));
        c.online = reply.GetString(element(i, "online"));
        c.usable = reply.GetString(element(i, "usable"));
        c.amount = reply.GetString(element(i, "amount"));
        c.type = reply.GetInt(element(i, "type"));
        c.isOpen = reply.GetInt(element(i, "isOpen"));
        c.status = reply.GetInt(element(i, "status"));
        list.codes.push_back(std::move(c));
    }
    return list;
}

std::array<std::string, kDockingColumns> dockingCodeTexts(const DockingCode& c, int rowNumber,
                                                          const FeeRates& rates) {
    // The id text is used in both column 1 and column 2: itemId 12 with code "AB" and name "X"
    // gives "12-AB" and "[12]X".
    const std::string id = std::to_string(c.itemId);
    return {std::to_string(rowNumber),
            id + "-" + c.code,
            "[" + id + "]" + c.itemName,
            formatUserPrice(c.price, priceKind(c.isOpen != 0), rates),
            c.price,
            c.online + "/" + c.usable,
            c.amount + "人",
            c.type == 0 ? "普通" : "邀请",
            c.isOpen == 0 ? kExclusive : kPublic,
            c.status == 0 ? "开启" : "关闭"};
}

std::vector<std::vector<std::string>> dockingCodeRows(const std::vector<DockingCode>& codes,
                                                      const FeeRates& rates) {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(codes.size());
    int number = 0;
    for (const DockingCode& code : codes) {
        // The pre-increment numbers the first row 1.
        auto texts = dockingCodeTexts(code, ++number, rates);
        // Move iterators move each string out of the fixed array into the row vector instead of
        // copying it.
        rows.emplace_back(std::make_move_iterator(texts.begin()),
                          std::make_move_iterator(texts.end()));
    }
    return rows;
}

std::string userPriceOfRow(std::string_view price, std::string_view way, const FeeRates& rates) {
    // Only an exact match with kPublic prices as public. Any other text, kExclusive included,
    // prices as exclusive.
    return formatUserPrice(price, priceKind(way == kPublic), rates);
}

std::string codeToSwitch(std::string_view column1) {
    // For "12-AB" the text after the last dash is "AB"; a text with no dash gives an empty code.
    const size_t dash = column1.rfind('-');
    return dash == std::string_view::npos ? std::string() : std::string(column1.substr(dash + 1));
}

std::optional<std::string> codeToRemove(std::string_view column1) {
    // For "12-AB" the pieces are "12" and "AB", so "AB" is returned.
    const std::vector<std::string> pieces = splitText(column1, "-");
    if (pieces.size() < 2) return std::nullopt;
    return pieces[1];
}

std::string projectNameOf(std::string_view column2) {
    // For "[12]X" this gives "X"; a text with no "]" gives an empty name.
    const size_t bracket = column2.rfind(']');
    return bracket == std::string_view::npos ? std::string()
                                             : std::string(column2.substr(bracket + 1));
}

std::string allDockingCodesText(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    // Each pair holds a row's column-1 and column-2 texts; the "[id]" prefix is stripped from the
    // second.
    for (const auto& [code, project] : rows)
        lines.push_back(code + "   " + projectNameOf(project));
    return joinText(lines, "\r\n");
}

std::string switchDockingCode(const ApiContext& api, const std::string& code, bool open) {
    JMap fields;
    // The open flag is sent as the integer 1 or 0.
    fields.CreateByDatas({{"token", api.token}, {"code", code}, {"type", open ? 1 : 0}});
    return callFormApi(api, "setCode", fields).GetString("message");
}

ActionReply removeDockingCode(const ApiContext& api, const std::string& code) {
    JMap fields;
    fields.CreateByDatas({{"token", api.token}, {"itemId", code}});
    const JMap reply = callFormApi(api, "removeCode", fields);
    // The result carries only the reply's verdict; no other reply data is kept.
    return Verdict::of(reply);
}

} // namespace pb
