/*
 * Checks the inputs of a password change and of a security-question change, builds the fields of
 * the security action, and sends them. A caller runs the check first and sends only when it
 * returns an empty message. The texts go into the fields untrimmed and Base64-encoded from their
 * GBK bytes.
 */
#include "finance/Security.h"

#include "base/Gbk.h"
#include "base/Text.h"

namespace pb {

std::string checkPasswordChange(std::string_view oldPassword, std::string_view newPassword,
                                std::string_view confirmation) {
    // Trimming is used only to decide whether a box is empty.
    if (trimSpaces(oldPassword).empty() || trimSpaces(newPassword).empty() ||
        trimSpaces(confirmation).empty())
        return kMissingInput;
    // The untrimmed texts are compared, so " abc" and "abc" differ.
    if (newPassword != confirmation) return kPasswordsDiffer;
    return {};
}

std::string checkSecurityChange(std::string_view oldAnswer, std::string_view newAnswer) {
    if (trimSpaces(oldAnswer).empty() || trimSpaces(newAnswer).empty()) return kMissingInput;
    return {};
}

JMap passwordChangeFields(const std::string& token, std::string_view oldPassword,
                          std::string_view newPassword) {
    JMap fields;
    fields.CreateByDatas({{"token", token},
                          {"type", "changePassword"},
                          {"newPassword", base64OfGbk(newPassword)},
                          {"oldPassword", base64OfGbk(oldPassword)}});
    return fields;
}

JMap securityChangeFields(const std::string& token, int oldChoice, std::string_view oldAnswer,
                          int newChoice, std::string_view newAnswer) {
    JMap fields;
    // The answers travel in the fields that the password change also uses, newPassword and
    // oldPassword.
    fields.CreateByDatas({{"token", token},
                          {"type", "changeIssue"},
                          {"new_choice", std::to_string(newChoice)},
                          {"newPassword", base64OfGbk(newAnswer)},
                          {"oldPassword", base64OfGbk(oldAnswer)},
                          {"old_choice", std::to_string(oldChoice)}});
    return fields;
}

std::string sendSecurityChange(const ApiContext& api, const JMap& fields) {
    return callFormApi(api, "security", fields).GetString("message");
}

} // namespace pb
