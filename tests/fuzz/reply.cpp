// A platform reply as it comes off the wire, through both JSON readers and the
// envelope's verdict. The key-value document takes strict JSON objects; the
// script document also takes single-quoted strings and any non-null value.
#include "FuzzCheck.h"

#include "base/Gbk.h"
#include "base/json/JsonDocument.h"
#include "base/json/PlatformReply.h"
#include "base/json/ScriptJson.h"
#include "net/ApiEnvelope.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace pb;
using pb::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    JMap map;
    const bool mapTakes = map.FromJSON(text);
    ScriptJson script;
    const bool scriptTakes = script.parse(text);

    // Strict JSON is a subset of the script dialect: no text is an object to
    // one and nothing to the other.
    if (mapTakes) {
        check(scriptTakes, "an object the key-value document takes, the script document takes");
        check(script.typeOf() == ScriptJson::kObject, "both read the same object");
        check(script.count() == map.Count(), "both count the same members");
    }
    // Without a single quote the dialects are the same language.
    if (scriptTakes && script.typeOf() == ScriptJson::kObject &&
        text.find('\'') == std::string::npos)
        check(mapTakes, "an object without single quotes reads in both documents");

    const PlatformReply reply = PlatformReply::fromText(text);
    check(reply.answered() == mapTakes, "a reply is answered exactly when it is a JSON object");
    check(!reply.accepted() || reply.status() == "0", "only status \"0\" is accepted");
    check(Verdict::of(reply.document()).succeeded == reply.accepted(),
          "the verdict and the reply agree");
    check(replySucceeded(reply.document()) == reply.accepted(), "the envelope agrees");
    if (scriptTakes) check(jsonOrFallback(text) == text, "a reply that reads is kept as it came");

    if (mapTakes) {
        // What is written back out is valid UTF-8 and reads again.
        const std::string written = map.ToJSON();
        check(isValidUtf8(written), "the document writes valid UTF-8", written);
        JMap again;
        check(again.FromJSON(written), "the document's own text reads again", written);
        check(again.Count() == map.Count(), "the document's own text keeps its members", written);
        check(isValidUtf8(reply.status()) && isValidUtf8(reply.message()),
              "status and message are valid UTF-8");
    }
    return 0;
}
