// The platform's record query getRecord, shared by the income search and the
// withdrawal records.
#pragma once

#include "net/ApiEnvelope.h"

#include <string>
#include <vector>

namespace pb {

inline constexpr const char* kIncomeRecords = "merchantIncome";
inline constexpr const char* kWithdrawalRecords = "merchantCashWithdraw";

// token, type, then beginDate and endDate only when both texts are non-empty.
JMap recordQueryFields(const std::string& token, const std::string& type,
                       const std::string& beginDate = {}, const std::string& endDate = {});

// Sends getRecord on the calling thread. The reply is not judged: a reply
// without a "data" list (an error, an expired token) simply lists nothing.
JMap queryRecords(const ApiContext& api, const std::string& type, const std::string& beginDate = {},
                  const std::string& endDate = {});

// Rows of a record reply: column 0 is the record's number counted from 1,
// then the members in the order given, each as the text the reply holds (a
// missing member is an empty cell).
std::vector<std::vector<std::string>> recordRows(const JMap& reply,
                                                 const std::vector<const char*>& members);

} // namespace pb
