// How every feature talks to the platform: request fields in a JMap (token
// first), posted to baseUrl + action name, the JSON reply read as an
// envelope whose status "0" means success.
#pragma once

#include "base/json/JsonDocument.h"
#include "base/json/PlatformReply.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pb {

class Waiter;

// What a call needs of the login: where to send it and who sends it. A value,
// copied into whatever task makes the call.
struct ApiContext {
    std::string baseUrl; // ends in "/"; the action name is appended
    std::string token;
    std::string machineToken;
};

inline constexpr const char* kFallbackReply = "{'status':1,'message':'抱歉，暂时连接不上服务器'}";

struct RouteList {
    std::vector<std::string> names;
    std::vector<std::string> urls;
    std::string status;
    std::string message;
    std::string reg;
    bool succeeded() const { return status == "0"; }
};

// GET defaultServer + "clientRoute"; an unreachable server or a reply that is
// not JSON reads as the fallback reply (status 1).
RouteList fetchRouteList(const std::string& defaultServer);

// 32 lower-case hex digits: the MD5 of a fresh random GUID (its random bytes
// from the system's generator, SystemCrypto.h); empty when no random bytes or
// no MD5 can be had.
std::string makeMachineToken();

JMap callFormApi(const ApiContext& api, const std::string& action, const JMap& fields);
// The same, telling no usable reply from a reply and its status; the
// exchange waits `timeoutSeconds` at most (0: 30 seconds).
// An exchange under way ends early once keepGoing answers false.
using KeepTrying = std::function<bool()>;
PlatformReply callFormApiReply(const ApiContext& api, const std::string& action, const JMap& fields,
                               int timeoutSeconds = 0, const KeepTrying& keepGoing = {});

// Keeps repeating (about once a second) while the reply is not JSON and
// keepTrying answers true; with repeatUntilJson off it sends once. An
// exchange under way ends early once keepTrying answers false.
JMap callStructuredApi(const ApiContext& api, const std::string& action, const JMap& fields,
                       bool repeatUntilJson, const KeepTrying& keepTrying = {});
// The service's form of it: sent again until a reply parses, each pause of
// about a second on the waiter; the waiter's cancel ends the trying and the
// exchange under way (no usable reply then).
PlatformReply callStructuredApiUntilAnswered(const ApiContext& api, const std::string& action,
                                             const JMap& fields, Waiter& waiter);

// Posts the body unchanged (as GBK bytes) and returns the reply text.
std::string callRawApi(const std::string& url, const std::string& body);

// A flat JSON object to name=value pairs joined by "&": strings without their
// quotes, everything else as compact JSON. Not URL-encoded.
std::string jsonToFormBody(const std::string& jsonText);

std::string jsonOrFallback(const std::string& replyText);
bool replySucceeded(const JMap& reply);

} // namespace pb
