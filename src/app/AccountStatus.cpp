/*
 * Turns the platform's account and fee replies into status-bar texts and numbers. requestUserInfo
 * sends the account query, accountPanesFrom labels the fields of its reply, and feeRatesFrom reads
 * six numbers from a separate "fee" reply.
 */
#include "app/AccountStatus.h"

#include "base/Number.h"
#include "base/Text.h"
#include "base/json/ScriptJson.h"
#include "net/ApiEnvelope.h"

namespace pb {

JMap requestUserInfo(const ApiContext& api) {
    JMap fields;
    fields.CreateByDatas({{"token", api.token}, {"machineToken", api.machineToken}});
    return callFormApi(api, "getUserInfo", fields);
}

std::string balancePaneText(const std::string& balance) {
    return "余额：" + formatMoney(parseLeadingFloat(balance)) + "元";
}

std::optional<AccountPanes> accountPanesFrom(const JMap& reply) {
    if (!replySucceeded(reply)) return std::nullopt;
    return AccountPanes{
        "账号：" + reply.GetString("userName"), "本机上卡：" + reply.GetString("thisOnline"),
        "全部上卡：" + reply.GetString("wholeOnline"), balancePaneText(reply.GetString("balance"))};
}

// Slot i is filled from kPaths[i], so the order of this table fixes where each fee lands in the
// returned array.
std::array<float, 6> feeRatesFrom(const std::string& replyText) {
    static constexpr const char* kPaths[] = {"openFee.valueO",     "openFee.valueT",
                                             "openDockFee.valueO", "openDockFee.valueT",
                                             "dockFee.valueO",     "dockFee.valueT"};
    std::array<float, 6> rates{};
    ScriptJson doc;
    // A reply that fails to parse leaves all six rates at the zeros from the value-initialisation
    // above.
    if (!doc.parse(replyText)) return rates;
    for (size_t i = 0; i < rates.size(); ++i)
        rates[i] = parseLeadingFloat(doc.getText(kPaths[i]));
    return rates;
}

std::array<float, 6> loadFeeRates(const ApiContext& api) {
    return feeRatesFrom(callRawApi(api.baseUrl + "fee", "token=" + api.token));
}

} // namespace pb
