// Page 收入统计's logic: the dates of a search, the income rows and their total.
#pragma once

#include "base/DateTimeFormat.h"
#include "net/ApiEnvelope.h"

#include <optional>
#include <string>
#include <vector>

namespace pb {

inline constexpr const char* kIncomeRangeTooLong = "最大查询可查询一月内数据";
inline constexpr const char* kIncomeTotalPrefix = "总收入：";

// What a search sends: the two calendar dates as "yyyy-M-d".
struct IncomeRange {
    std::string beginDate;
    std::string endDate;
};

// Only the calendar dates count, never the time of day. Nothing when the end
// lies 30 days or more after the start; an end before the start passes.
std::optional<IncomeRange> incomeRange(const DateTime& start, const DateTime& end);

struct IncomeRecords {
    // 序号, 项目ID, 项目名称, 手机号, 收入, 时间: the texts the reply holds.
    std::vector<std::vector<std::string>> rows;
    std::string totalCaption; // "总收入：" and the rounded total
};

IncomeRecords incomeRecordsFrom(const JMap& reply);
// getRecord for merchantIncome with both dates, on the calling thread.
IncomeRecords fetchIncome(const ApiContext& api, const IncomeRange& range);

// Rounds to two decimals, halves away from zero, as the decimal numbers the
// value stands for: 1.005 (stored a little below) gives 1.01 and the sum
// 0.1 + 0.2 + 1 gives 1.3. A value that rounds to zero gives 0, never -0.
double roundToCents(double value);

// "总收入：" followed by the sum of the texts' leading numbers (0 for a text
// without one), rounded to cents, in the "%.13g" form.
std::string incomeTotalCaption(const std::vector<std::string>& prices);

} // namespace pb
