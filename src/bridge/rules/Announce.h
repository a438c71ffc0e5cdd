// What the number worker tells the platform about a number: the announce
// entry (operator code, percent-encoded province and city), the withdrawal
// entry, and the location text they are built from.
#pragma once

#include "base/json/JsonDocument.h"

#include <string>
#include <vector>

namespace pb {

struct AnnounceEntry {
    std::string mobile;
    int remark = 0; // the port
    std::string operatorCode;
    std::string province; // percent-encoded
    std::string city;     // percent-encoded
};

struct OfflineEntry {
    std::string mobile;
    int remark = 0;
};

// "1" 电信, "2" 移动, "3" 联通, each with or without "中国"; "4" for anything else.
std::string operatorCode(const std::string& operatorName);

// From a row: its number, its port and its location "operator-province-city".
AnnounceEntry announceEntryOf(const std::string& number, int port, const std::string& location);

// The members in the platform's order: mobile, remark, operator, province, city.
JList announceList(const std::vector<AnnounceEntry>& entries);
// The members mobile and remark.
JList offlineList(const std::vector<OfflineEntry>& entries);

// Whether an entry of a "first" reply reports its number online: the
// platform says "上线成功", or a status "0"; a failure ("号码格式错误", or a
// text with "失败") does not. Only such a number's SMS may go up.
bool announcedOnline(const std::string& entryStatus);

inline constexpr const char* kUnknownLocation = "未知-未知-未知";

// The location service's reply for the number: "operator-province-city",
// each part "未知" when the reply does not give it; 未知-未知-未知 when the
// reply's status is not 200 or the reply is no JSON document. The reply text
// is percent-decoded first, as the service's clients always did.
std::string locationFromReply(const std::string& number, const std::string& replyText);

} // namespace pb
