#include "bridge/PlatformCalls.h"

#include "net/HttpRequest.h"

namespace pb {

JMap sendUploadMobileFirst(const ApiContext& api, const std::vector<AnnounceEntry>& entries,
                           const KeepTrying& keepTrying) {
    const JMap fields = CreateStoreMap({{"token", api.token},
                                        {"machineToken", api.machineToken},
                                        {"data", announceList(entries)},
                                        {"type", "first"}});
    return callStructuredApi(api, "uploadMobile", fields, true, keepTrying);
}

JMap sendUploadMobileRepeat(const ApiContext& api, const KeepTrying& keepTrying) {
    const JMap fields = CreateStoreMap(
        {{"token", api.token}, {"machineToken", api.machineToken}, {"type", "repeat"}});
    return callStructuredApi(api, "uploadMobile", fields, true, keepTrying);
}

JMap sendDownloadMobile(const ApiContext& api, const std::vector<OfflineEntry>& entries,
                        const KeepTrying& keepTrying) {
    const JMap fields = CreateStoreMap(
        {{"token", api.token}, {"machineToken", api.machineToken}, {"data", offlineList(entries)}});
    return callStructuredApi(api, "downloadMobile", fields, true, keepTrying);
}

std::string lookUpLocation(const std::string& locationServer, const std::string& number) {
    const HttpReply reply = httpRequest(
        {.url = locationServer + "dianhua_api/open/location?tel=" + number, .timeoutSeconds = 5});
    if (reply.text.empty()) return kUnknownLocation;
    return locationFromReply(number, reply.text);
}

} // namespace pb
