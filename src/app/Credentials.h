// The remembered login: "Qirra.ini", section "merchantLogin", every value the
// Base64 of the GBK bytes of the plain text. The file holds a password, so it
// lives in a per-user directory that only its owner can enter.
#pragma once

#include <string>
#include <vector>

namespace pb {

// The folder of the settings file: $POOLBRIDGE_CONFIG_DIR when set, else the
// platform's per-user folder (SettingsFolder.h).
std::string settingsDirectory();
std::string settingsFilePath();
// Creates the folder when missing, readable by its owner only.
bool ensureSettingsDirectory();

struct RememberedLogin {
    bool remembered = false; // autoSelect decoded to exactly "true"
    std::string userName;
    std::string password;
};

// When the settings folder holds no "Qirra.ini" yet, copies the first of
// `earlierFiles` that exists into it: a merchant keeps the login an older
// client remembered. The earlier file is read this once and left as it was.
// True when a file was carried over.
bool carryOverSettings(const std::vector<std::string>& earlierFiles);

// Carries over an earlier client's file first (SettingsFolder.h).
RememberedLogin readRememberedLogin();
// After a successful login: with remember, userName and password are written
// and autoSelect becomes "true"; without, only autoSelect is written ("false").
bool writeRememberedLogin(bool remember, const std::string& userName, const std::string& password);

} // namespace pb
