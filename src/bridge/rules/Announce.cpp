/*
 * Builds what the number worker sends about numbers: an operator code plus percent-encoded
 * province and city taken from a location text, JList payloads of announce and withdrawal entries,
 * the location text read from the location service's JSON reply, and the test of whether a reply
 * entry means online.
 */
#include "bridge/rules/Announce.h"

#include "base/Text.h"

namespace pb {

std::string operatorCode(const std::string& operatorName) {
    if (operatorName == "中国电信" || operatorName == "电信") return "1";
    if (operatorName == "中国移动" || operatorName == "移动") return "2";
    if (operatorName == "中国联通" || operatorName == "联通") return "3";
    // Anything else, including 未知 or an empty name, gives "4".
    return "4";
}

AnnounceEntry announceEntryOf(const std::string& number, int port, const std::string& location) {
    const std::vector<std::string> parts = splitText(location, "-");
    // Parts missing from a shorter location are empty text, so "移动" alone still yields operator
    // "2".
    auto part = [&](size_t i) { return i < parts.size() ? parts[i] : std::string(); };
    return {number, port, operatorCode(part(0)), percentEncodeUtf8(part(1)),
            percentEncodeUtf8(part(2))};
}

JList announceList(const std::vector<AnnounceEntry>& entries) {
    JList list;
    for (const AnnounceEntry& e : entries)
        list.Appender(CreateStoreMap({{"mobile", e.mobile},
                                      {"remark", e.remark},
                                      {"operator", e.operatorCode},
                                      {"province", e.province},
                                      {"city", e.city}}));
    return list;
}

JList offlineList(const std::vector<OfflineEntry>& entries) {
    JList list;
    for (const OfflineEntry& e : entries)
        list.Appender(CreateStoreMap({{"mobile", e.mobile}, {"remark", e.remark}}));
    return list;
}

std::string locationFromReply(const std::string& number, const std::string& replyText) {
    JMap reply;
    reply.FromJSON(percentDecode(replyText, false), true);
    if (reply.GetString("//responseHeader.status") != "200") return kUnknownLocation;
    const std::string detail = "//response." + number + ".detail.";
    // Each missing or empty field becomes 未知 on its own, so one absent city still gives
    // "移动-广东-未知".
    auto orUnknown = [](std::string text) { return text.empty() ? std::string("未知") : text; };
    return orUnknown(reply.GetString(detail + "operator")) + "-" +
           orUnknown(reply.GetString(detail + "province")) + "-" +
           orUnknown(reply.GetString(detail + "area[1].city"));
}

bool announcedOnline(const std::string& entryStatus) {
    // Status "0" is online at once. Otherwise the text needs 成功 and neither 失败 nor 不成功, so "上线不成功"
    // contains 成功 and is still false.
    if (entryStatus == "0") return true;
    return entryStatus.find("成功") != std::string::npos &&
           entryStatus.find("失败") == std::string::npos &&
           entryStatus.find("不成功") == std::string::npos;
}

} // namespace pb
