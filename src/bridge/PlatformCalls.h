// The service's calls to the platform and to the location service. The
// platform calls of the number worker repeat until a reply parses, about once
// a second, while keepTrying says the service still runs.
#pragma once

#include "base/json/JsonDocument.h"
#include "bridge/rules/Announce.h"
#include "net/ApiEnvelope.h"

#include <string>
#include <vector>

namespace pb {

JMap sendUploadMobileFirst(const ApiContext& api, const std::vector<AnnounceEntry>& entries,
                           const KeepTrying& keepTrying);
JMap sendUploadMobileRepeat(const ApiContext& api, const KeepTrying& keepTrying);
JMap sendDownloadMobile(const ApiContext& api, const std::vector<OfflineEntry>& entries,
                        const KeepTrying& keepTrying);

// GET server + "dianhua_api/open/location?tel=" + number, 5 seconds at most;
// "operator-province-city", 未知-未知-未知 on any failure.
std::string lookUpLocation(const std::string& locationServer, const std::string& number);

} // namespace pb
