/*
 * Builds each call's fields with CreateStoreMap and hands them to the envelope helpers.
 * uploadMobile (first or repeat) and downloadMobile go through callStructuredApiUntilAnswered on
 * the run's waiter. uploadMessage is one form exchange that gives up when keepGoing says no. The
 * location lookup is a single GET with a 5-second timeout.
 */
#include "bridge/PlatformCalls.h"

#include "net/HttpRequest.h"

namespace pb {

PlatformReply sendUploadMobileFirst(const ApiContext& api,
                                    const std::vector<AnnounceEntry>& entries, Waiter& waiter) {
    // The first announcement carries the entries as data, and the repeat carries no data at all.
    const JMap fields = CreateStoreMap({{"token", api.token},
                                        {"machineToken", api.machineToken},
                                        {"data", announceList(entries)},
                                        {"type", "first"}});
    return callStructuredApiUntilAnswered(api, "uploadMobile", fields, waiter);
}

PlatformReply sendUploadMobileRepeat(const ApiContext& api, Waiter& waiter) {
    const JMap fields = CreateStoreMap(
        {{"token", api.token}, {"machineToken", api.machineToken}, {"type", "repeat"}});
    return callStructuredApiUntilAnswered(api, "uploadMobile", fields, waiter);
}

PlatformReply sendDownloadMobile(const ApiContext& api, const std::vector<OfflineEntry>& entries,
                                 Waiter& waiter) {
    // Unlike uploadMobile, this call carries no type field.
    const JMap fields = CreateStoreMap(
        {{"token", api.token}, {"machineToken", api.machineToken}, {"data", offlineList(entries)}});
    return callStructuredApiUntilAnswered(api, "downloadMobile", fields, waiter);
}

PlatformReply sendUploadMessage(const ApiContext& api, const std::string& number,
                                const std::string& text, const KeepTrying& keepGoing) {
    // Carries no machineToken, only the token.
    const JMap fields =
        CreateStoreMap({{"token", api.token}, {"mobile", number}, {"message", text}});
    return callFormApiReply(api, "uploadMessage", fields, 0, keepGoing);
}

std::string lookUpLocation(const std::string& locationServer, const std::string& number) {
    const HttpReply reply = httpRequest(
        {.url = locationServer + "dianhua_api/open/location?tel=" + number, .timeoutSeconds = 5});
    // An empty reply body stands for any failure of the request.
    if (reply.text.empty()) return kUnknownLocation;
    return locationFromReply(number, reply.text);
}

} // namespace pb
