// Linux: the XDG configuration folder; no older client ran here.
#include "app/SettingsFolder.h"

#include <cstdlib>

namespace pb {

std::string userSettingsFolder() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/PoolBridge";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.config/PoolBridge";
}

std::string settingsFolderRule() {
    return "$POOLBRIDGE_CONFIG_DIR, else $XDG_CONFIG_HOME/PoolBridge or ~/.config/PoolBridge";
}

std::vector<std::string> earlierSettingsFiles() {
    return {};
}

} // namespace pb
