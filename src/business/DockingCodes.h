// The merchant's docking codes: the list reply as rows, opening, closing and
// deleting a code, and the texts copied to the clipboard.
#pragma once

#include "business/CreateDocking.h"
#include "business/Prices.h"
#include "net/ApiEnvelope.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pb {

struct DockingCode {
    long long itemId = 0;
    std::string code;
    std::string itemName;
    std::string price;
    std::string online;
    std::string usable;
    std::string amount;
    long long type = 0;   // 0 普通, otherwise 邀请
    long long isOpen = 0; // 0 专属, otherwise 公开
    long long status = 0; // 0 开启, otherwise 关闭
};

struct DockingCodeList : Verdict {
    std::vector<DockingCode> codes;
};

// getMerchantCode with token and machineToken, read on the calling thread.
DockingCodeList fetchDockingCodes(const ApiContext& api);
DockingCodeList dockingCodesFrom(const JMap& reply);

inline constexpr int kDockingColumns = 10;
// The ten column texts of a code; `rowNumber` counts from 1.
std::array<std::string, kDockingColumns> dockingCodeTexts(const DockingCode& code, int rowNumber,
                                                          const FeeRates& rates);

// The list's rows: each code's column texts, numbered from 1.
std::vector<std::vector<std::string>> dockingCodeRows(const std::vector<DockingCode>& codes,
                                                      const FeeRates& rates);

// The user price (用户价) of a listed code from its 卡商价 and 方式 (专属 or
// 公开) texts: what the row shows once the fee rates change.
std::string userPriceOfRow(std::string_view price, std::string_view way, const FeeRates& rates);

// What setCode sends for a row's column-1 text: the text after its last "-"
// (empty when it has none).
std::string codeToSwitch(std::string_view column1);
// What removeCode sends: the second piece of the text split at every "-";
// nothing when there are fewer than two pieces.
std::optional<std::string> codeToRemove(std::string_view column1);
// The project name of a row's column-2 text: what follows its last "]".
std::string projectNameOf(std::string_view column2);
// One line per row (column 1, three spaces, the project name), CR LF between
// the lines, nothing before the first or after the last.
std::string allDockingCodesText(const std::vector<std::pair<std::string, std::string>>& rows);

// setCode: token, code, type (1 opens, 0 closes). Returns the reply's message.
std::string switchDockingCode(const ApiContext& api, const std::string& code, bool open);
// removeCode: token, itemId (which carries the code itself).
ActionReply removeDockingCode(const ApiContext& api, const std::string& code);

} // namespace pb
