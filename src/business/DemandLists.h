// What platform users ask for: the hot projects (getHotItem) and the docking
// requests (getRegisterCode), each reply read into rows of column texts.
#pragma once

#include "net/ApiEnvelope.h"

#include <string>
#include <vector>

namespace pb {

// One read-only list: its rows hold every column's text, column 0 being the
// row number counted from 1.
struct DemandList : Verdict {
    std::vector<std::vector<std::string>> rows;
};

// 序号, 项目ID (id), 项目名称 (name), 热度占比 (percent), 对接创建 (created),
// 项目选中 (selected).
DemandList fetchHotProjects(const ApiContext& api);
// 序号, 项目ID (itemId), 项目名称 (itemName), 请求数 (times), 建议价格 (price),
// 请求时间 (date), 对接创建 (created).
DemandList fetchDockingRequests(const ApiContext& api);

// The reply read with the element fields given, in column order after 序号.
// A field the element lacks is an empty cell; a number is its decimal text.
DemandList demandListFrom(const JMap& reply, const std::vector<const char*>& fields);

} // namespace pb
