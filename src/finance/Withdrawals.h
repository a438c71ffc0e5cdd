// Withdrawals: the request for a payout and the records with their states
// and request times.
#pragma once

#include "net/ApiEnvelope.h"

#include <string>
#include <string_view>
#include <vector>

class QLocale;

namespace pb {

// The amount box.
inline constexpr const char* kWithdrawTitle = "卡商提现[快速到账]";
inline constexpr const char* kWithdrawPrompt = "请输入提现金额";
inline constexpr const char* kWithdrawInitialAmount = "100";
// What a second 提现 says while the first is still under way.
inline constexpr const char* kWithdrawPending = "提现申请正在提交，请稍候";

// cashWithdraw with token and the amount exactly as typed, on the calling
// thread. Returns the reply's message whatever the status ("" when the reply
// has none or cannot be read).
std::string requestWithdrawal(const ApiContext& api, const std::string& amount);

// How the merchant's locale writes hours.
enum class ClockStyle { TwentyFourHour, TwelveHour };
// A locale whose time format writes hours with "h" (1 to 12) uses the
// 12-hour clock; "H" (0 to 23) the 24-hour clock.
ClockStyle clockStyleOf(const QLocale& locale);

// A record's request time:
// - ten digits are seconds since the epoch, shown at UTC+8 whatever the
//   machine's zone, "yyyy-MM-dd HH:mm:ss" (12-hour: "hh", no AM/PM marker);
// - any other number (an empty text is 0) is milliseconds since the epoch in
//   the machine's local time, "yyyy-M-d HH:mm:ss", month and day without
//   leading zeros;
// - anything else (an already written date among them) gives "".
std::string timestampToText(std::string_view date, ClockStyle clock);

// 处理结果: "0" 未处理, "1" 提现成功, "2" 提现异常, anything else nothing.
std::string withdrawalStateText(std::string_view status);

// 序号, 姓名, 支付宝账号, 提现金额, 提现申请时间, 处理结果, 备注.
std::vector<std::vector<std::string>> withdrawalRowsFrom(const JMap& reply, ClockStyle clock);
// getRecord for merchantCashWithdraw (no dates), on the calling thread.
std::vector<std::vector<std::string>> fetchWithdrawalRows(const ApiContext& api, ClockStyle clock);

} // namespace pb
