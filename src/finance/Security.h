// The password and security-question change: the input checks and the
// security action's fields. Passwords and answers travel as Base64 of their
// GBK bytes, exactly as typed.
#pragma once

#include "net/ApiEnvelope.h"

#include <array>
#include <string>
#include <string_view>

namespace pb {

inline constexpr const char* kMissingInput = "必填项不能为空";
inline constexpr const char* kPasswordsDiffer = "两次输入的密码不一致";

// The questions in list order; the wire names a question by its position from 0.
inline constexpr std::array<const char*, 5> kSecurityQuestions = {
    "你爸爸的名字叫什么？", "你妈妈的名字叫什么？", "你配偶的名字叫什么？", "你初恋的名字叫什么？",
    "你的出生地在哪里？"};

// The message that stops the change, or "" when it may be sent. A box that
// holds only spaces (half- or full-width) is empty; the new password and its
// confirmation must be the same text, spaces included.
std::string checkPasswordChange(std::string_view oldPassword, std::string_view newPassword,
                                std::string_view confirmation);
std::string checkSecurityChange(std::string_view oldAnswer, std::string_view newAnswer);

// token, type "changePassword", newPassword, oldPassword.
JMap passwordChangeFields(const std::string& token, std::string_view oldPassword,
                          std::string_view newPassword);
// token, type "changeIssue", new_choice, newPassword (the new answer),
// oldPassword (the old answer), old_choice.
JMap securityChangeFields(const std::string& token, int oldChoice, std::string_view oldAnswer,
                          int newChoice, std::string_view newAnswer);

// Sends the security action on the calling thread; returns the reply's
// message whatever the status ("" when it has none).
std::string sendSecurityChange(const ApiContext& api, const JMap& fields);

} // namespace pb
