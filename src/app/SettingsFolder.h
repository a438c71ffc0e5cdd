// Where this platform keeps a user's settings, and where an older client
// left its "Qirra.ini". One implementation per platform (app/settings/),
// chosen by the build.
#pragma once

#include <string>
#include <vector>

namespace pb {

// The per-user folder for the settings file when $POOLBRIDGE_CONFIG_DIR is
// not set.
std::string userSettingsFolder();

// How the folder is chosen, in the words of the platform's own conventions
// (for --help).
std::string settingsFolderRule();

// The "Qirra.ini" files an older client may have left, most likely first;
// the first that exists is carried over when the folder has none yet.
std::vector<std::string> earlierSettingsFiles();

} // namespace pb
