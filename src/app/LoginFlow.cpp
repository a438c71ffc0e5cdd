/*
 * Checks the typed login fields, sends the login form and reads the notice that follows. Each call
 * builds its request from the ApiContext it is given.
 */
#include "app/LoginFlow.h"

#include "base/Gbk.h"
#include "base/Text.h"
#include "base/json/ScriptJson.h"
#include "net/ApiEnvelope.h"

namespace pb {

bool loginInputMissing(const std::string& userName, const std::string& password) {
    return trimSpaces(userName).empty() || trimSpaces(password).empty();
}

LoginResult requestLogin(const ApiContext& api, const std::string& userName,
                         const std::string& password) {
    JMap fields;
    fields.CreateByDatas(
        {{"userName", userName}, {"password", base64OfGbk(password)}, {"from", "merchant"}});
    JMap reply = callFormApi(api, "login", fields);
    return {Verdict::of(reply), reply.GetString("token")};
}

std::string fetchNotice(const ApiContext& api) {
    ScriptJson doc;
    // The parse result is not checked; an unusable reply is left to the notice lookup and the
    // Base64 decoding.
    doc.parse(callRawApi(api.baseUrl + "getNotice", "token=" + api.token));
    return textFromBase64Gbk(doc.getText("notice"));
}

} // namespace pb
