/*
 * Builds on httpRequest to carry the platform's calls: form posts in UTF-8, structured posts whose
 * JSON fields are flattened to name=value pairs and sent as GBK bytes, and raw GBK posts. Replies
 * come back as text, a parsed JMap or a PlatformReply. The structured path can resend the same
 * body until a reply parses, and a pause function supplied by the caller decides whether to go on.
 * The route list and the machine token, made from a random GUID, are fetched and built here too.
 */
#include "net/ApiEnvelope.h"

#include "base/Gbk.h"
#include "base/Text.h"
#include "base/UiThread.h"
#include "base/Waiter.h"
#include "base/Waiting.h"
#include "base/json/ScriptJson.h"
#include "net/HttpRequest.h"
#include "net/SystemCrypto.h"

namespace pb {

namespace {

// A version-4 GUID in its textual form; empty when no random bytes can be had.
std::string randomGuidText() {
    // The 122 random bits of a GUID, not the 32 of a seed: two runs of the
    // client must not share a machine token.
    unsigned char bytes[16];
    // Without system randomness it gives up rather than fall back to another source, and
    // makeMachineToken then returns an empty token.
    if (!systemRandomBytes(bytes, sizeof bytes)) return {};
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    // Upper-case hex in 8-4-4-4-12 groups: a dash goes before bytes 4, 6, 8 and 10.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0x0F];
    }
    return out;
}

std::string postBytes(const std::string& url, const std::string& bytes,
                      const KeepTrying& keepGoing = {}) {
    // Only the reply text is kept and the HTTP status is dropped, so callers judge the exchange by
    // that text alone.
    return httpRequest({.url = url, .method = kPost, .bodyBytes = bytes, .keepGoing = keepGoing})
        .text;
}

// The structured body (GBK) posted once; then, while the reply is not JSON,
// again after each pauseBeforeRetry that answers true.
std::string structuredExchange(const ApiContext& api, const std::string& action, const JMap& fields,
                               const KeepTrying& keepGoing,
                               const std::function<bool()>& pauseBeforeRetry) {
    // The body is built once, and the same bytes are resent on each retry.
    const std::string body = encodeGbk(jsonToFormBody(fields.ToJSON()));
    const std::string url = api.baseUrl + action;
    std::string text = postBytes(url, body, keepGoing);
    // With no pause function the loop never runs, and the first reply is returned as it is, JSON
    // or not.
    while (pauseBeforeRetry) {
        ScriptJson check;
        if (check.parse(text)) break;
        // A pause between attempts keeps an unreachable server from being
        // hammered, and lets a stop request be noticed.
        if (!pauseBeforeRetry()) break;
        text = postBytes(url, body, keepGoing);
    }
    return text;
}

} // namespace

RouteList fetchRouteList(const std::string& defaultServer) {
    RouteList routes;
    ScriptJson doc;
    // A failed or non-JSON reply is replaced by the fallback, which has no data rows, so the
    // result has no routes and succeeded() is false.
    doc.parse(jsonOrFallback(httpRequest({.url = defaultServer + "clientRoute"}).text));
    int n = doc.count("data");
    for (int i = 0; i < n; ++i) {
        std::string row = "data[" + std::to_string(i) + "]";
        routes.names.push_back(doc.getText(row + ".name"));
        routes.urls.push_back(doc.getText(row + ".url"));
        // Events are pumped after each row, so a long list does not stall the window.
        pumpUiEvents();
    }
    routes.status = doc.getText("status");
    routes.message = doc.getText("message");
    routes.reg = doc.getText("reg");
    return routes;
}

std::string makeMachineToken() {
    const std::string guid = randomGuidText();
    // The GUID's dashes are removed before hashing, so the MD5 input is the 32 hex digits alone.
    return guid.empty() ? std::string() : md5LowerHex(replaceAll(guid, "-", ""));
}

JMap callFormApi(const ApiContext& api, const std::string& action, const JMap& fields) {
    return callFormApiReply(api, action, fields).document();
}

PlatformReply callFormApiReply(const ApiContext& api, const std::string& action, const JMap& fields,
                               int timeoutSeconds, const KeepTrying& keepGoing) {
    const HttpReply reply = httpRequest({.url = api.baseUrl + action,
                                         .method = kPost,
                                         .bodyText = fields.ToFormString("UTF-8"),
                                         .timeoutSeconds = timeoutSeconds,
                                         .keepGoing = keepGoing});
    return PlatformReply::fromText(reply.text);
}

JMap callStructuredApi(const ApiContext& api, const std::string& action, const JMap& fields,
                       bool repeatUntilJson, const KeepTrying& keepTrying) {
    std::function<bool()> pause;
    if (repeatUntilJson) {
        // keepTrying is asked both before and after the one-second wait, so a stop during the wait
        // prevents one more send. With an empty keepTrying it retries without end until a reply
        // parses.
        pause = [&] {
            if (keepTrying && !keepTrying()) return false;
            delayWithEvents(1000);
            return !keepTrying || keepTrying();
        };
    }
    JMap result;
    result.FromJSON(structuredExchange(api, action, fields, keepTrying, pause), true);
    return result;
}

PlatformReply callStructuredApiUntilAnswered(const ApiContext& api, const std::string& action,
                                             const JMap& fields, Waiter& waiter) {
    using namespace std::chrono_literals;
    const KeepTrying keepGoing = [&waiter] { return !waiter.cancelled(); };
    return PlatformReply::fromText(
        structuredExchange(api, action, fields, keepGoing, [&waiter] { return waiter.pause(1s); }));
}

std::string callRawApi(const std::string& url, const std::string& body) {
    return postBytes(url, encodeGbk(body));
}

std::string jsonToFormBody(const std::string& jsonText) {
    ScriptJson doc;
    doc.parse(jsonText);
    std::vector<std::string> names;
    doc.keys(names);
    std::string out;
    for (const std::string& name : names) {
        int type = doc.typeOf(name);
        if (type == ScriptJson::kUnreachable) continue;
        std::string value = doc.getText(name, true);
        // Every double quote in a string value is removed, including any inside the text. For
        // example, {"a":"x","b":2} gives a=x&b=2.
        if (type == ScriptJson::kString) value = replaceAll(value, "\"", "");
        if (!out.empty()) out += '&';
        out += name + "=" + value;
    }
    return out;
}

std::string jsonOrFallback(const std::string& replyText) {
    ScriptJson check;
    return check.parse(replyText) ? replyText : std::string(kFallbackReply);
}

bool replySucceeded(const JMap& reply) {
    return reply.GetString("status") == "0";
}

} // namespace pb
