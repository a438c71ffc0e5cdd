// Creating a docking code: the price and text rules of the create-docking
// dialog, its prefill from a hot-project or request row, and createCode.
#pragma once

#include "business/ProjectList.h"
#include "net/ApiEnvelope.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

// The ASCII digits of the text, in their order.
std::string digitsOf(std::string_view text);

// True when the text, its spaces left out, is longer than one GBK byte and
// made of double-byte (GBK) characters only: a flag written in Chinese such
// as 已创建, as opposed to a price or a 0/1 flag.
bool isDoubleByteText(std::string_view text);

// What a hot-project or docking-request row puts into the dialog.
struct DockingPrefill {
    std::string searchText;           // 项目搜索框: the project name
    std::vector<ProjectChoice> items; // the summary line, then the project
    std::optional<std::string> price; // 卡商价框, unless the text is Chinese only
};
// From the row's column-1 (project id), column-2 (name) and column-4 texts.
DockingPrefill dockingPrefill(const std::string& idText, const std::string& name,
                              const std::string& column4);

// The message is empty when no reply came.
using ActionReply = Verdict;

// createCode: token, itemId, price (the box's text as a number, 0 when it is
// none), isOpen (1 public, 0 exclusive), message, in that order.
JMap createCodeFields(const std::string& token, long long itemId, std::string_view priceText,
                      bool isPublic, const std::string& message);
ActionReply createDockingCode(const ApiContext& api, long long itemId, std::string_view priceText,
                              bool isPublic, const std::string& message);

} // namespace pb
