// The platform simulator running on Linux beside Wine, reached over
// loopback: the address the runner gives ($POOLBRIDGE_SIM_URL) and what the
// simulator saw, read from its control endpoints.
#pragma once

#include "net/HttpRequest.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>
#include <vector>

namespace pb::test {

class RemoteSimulator {
public:
    // Empty when the runner started no simulator.
    static std::string baseUrl() {
        const char* url = std::getenv("POOLBRIDGE_SIM_URL");
        return url ? url : "";
    }

    // The number calls of one client run, each "action [type] mobile@remark...".
    static std::vector<std::string> numberCalls(const std::string& machineToken) {
        std::vector<std::string> calls;
        const nlohmann::json numbers = get("_sim/numbers");
        if (!numbers.is_object()) return calls;
        for (const auto& event : numbers["events"]) {
            if (event.value("machineToken", "") != machineToken) continue;
            const std::string type = event.value("type", "");
            std::string line = event.value("action", "") + (type.empty() ? "" : " " + type);
            for (const auto& number : event["numbers"])
                line += " " + number.value("mobile", "") + "@" +
                        std::to_string(number.value("remark", 0));
            calls.push_back(line);
        }
        return calls;
    }

    // Every SMS the platform took, as "mobile text".
    static std::vector<std::string> receivedSms() {
        std::vector<std::string> sms;
        const nlohmann::json taken = get("_sim/sms");
        if (!taken.is_array()) return sms;
        for (const auto& one : taken)
            sms.push_back(one.value("mobile", "") + " " + one.value("message", ""));
        return sms;
    }

private:
    static nlohmann::json get(const std::string& path) {
        const std::string text = httpRequest({.url = baseUrl() + path}).bodyBytesOut;
        return nlohmann::json::parse(text, nullptr, false);
    }
};

} // namespace pb::test
