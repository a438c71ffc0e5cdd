/*
 * Keeps the two server addresses the client talks to. Each address is resolved from a command-line
 * value, then an environment variable, then a fallback. Each Setting is a function-local static
 * created on first use, and its own mutex lets setters and readers on different threads share it.
 */
#include "app/Deployment.h"

#include <cstdlib>
#include <mutex>

#ifndef POOLBRIDGE_DEFAULT_SERVER
#define POOLBRIDGE_DEFAULT_SERVER "http://127.0.0.1:18080/"
#endif

namespace pb {

namespace {

// One setting: what the command line set, else the environment variable.
class Setting {
public:
    explicit Setting(const char* environmentVariable) : variable_(environmentVariable) {}

    // The environment is read on every call, not cached. A set("") leaves value_ empty, because
    // withTrailingSlash keeps an empty string empty, so the variable counts again.
    std::string overridden() const {
        std::lock_guard<std::mutex> guard(lock_);
        if (!value_.empty()) return value_;
        const char* env = std::getenv(variable_);
        return env && *env ? withTrailingSlash(env) : std::string();
    }
    void set(const std::string& url) {
        std::lock_guard<std::mutex> guard(lock_);
        value_ = withTrailingSlash(url);
    }

private:
    const char* variable_;
    mutable std::mutex lock_;
    std::string value_;
};

Setting& serverSetting() {
    static Setting setting("POOLBRIDGE_SERVER");
    return setting;
}

Setting& locationSetting() {
    static Setting setting("POOLBRIDGE_LOCATION_SERVER");
    return setting;
}

} // namespace

std::string withTrailingSlash(std::string url) {
    if (!url.empty() && url.back() != '/') url += '/';
    return url;
}

std::string defaultServerAddress() {
    const std::string set = serverSetting().overridden();
    // The build-time default gets its slash here too, so a default defined without one still ends
    // in "/".
    return set.empty() ? withTrailingSlash(POOLBRIDGE_DEFAULT_SERVER) : set;
}

void setDefaultServerAddress(const std::string& url) {
    serverSetting().set(url);
}

std::string locationServerAddress() {
    const std::string set = locationSetting().overridden();
    // With no location override, the location service follows the platform server, including that
    // server's own overrides.
    return set.empty() ? defaultServerAddress() : set;
}

void setLocationServerAddress(const std::string& url) {
    locationSetting().set(url);
}

} // namespace pb
