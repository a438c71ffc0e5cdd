// The service's calls to the platform and to the location service. The
// number worker's calls repeat until a reply parses, about once a second on
// the run's waiter, until the run is asked to stop.
#pragma once

#include "base/json/PlatformReply.h"
#include "bridge/rules/Announce.h"
#include "net/ApiEnvelope.h"

#include <string>
#include <vector>

namespace pb {

class Waiter;

PlatformReply sendUploadMobileFirst(const ApiContext& api,
                                    const std::vector<AnnounceEntry>& entries, Waiter& waiter);
PlatformReply sendUploadMobileRepeat(const ApiContext& api, Waiter& waiter);
PlatformReply sendDownloadMobile(const ApiContext& api, const std::vector<OfflineEntry>& entries,
                                 Waiter& waiter);
// One uploadMessage exchange (token, mobile, message); it gives up when
// keepGoing answers false.
PlatformReply sendUploadMessage(const ApiContext& api, const std::string& number,
                                const std::string& text, const KeepTrying& keepGoing = {});

// GET server + "dianhua_api/open/location?tel=" + number, 5 seconds at most;
// "operator-province-city", 未知-未知-未知 on any failure.
std::string lookUpLocation(const std::string& locationServer, const std::string& number);

} // namespace pb
