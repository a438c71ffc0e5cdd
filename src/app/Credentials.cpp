/*
 * Stores and reads the remembered merchant login in an INI file under the per-user settings
 * folder, keeping that folder owner-only. readRememberedLogin first carries over an older client's
 * file, so the first run after switching clients still finds the earlier login.
 * writeRememberedLogin creates the folder before writing and narrows the file's permissions
 * afterwards.
 */
#include "app/Credentials.h"

#include "app/SettingsFolder.h"
#include "base/Gbk.h"
#include "base/IniFile.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace pb {

namespace {
constexpr const char* kSection = "merchantLogin";

// mkpath also succeeds when the folder already exists, so the owner-only permissions are applied
// again on every call, not only when the folder is made.
bool ensurePrivateDirectory(const std::string& dir) {
    QDir d;
    if (!d.mkpath(QString::fromStdString(dir))) return false;
    return QFile::setPermissions(QString::fromStdString(dir), QFileDevice::ReadOwner |
                                                                  QFileDevice::WriteOwner |
                                                                  QFileDevice::ExeOwner);
}
} // namespace

std::string settingsDirectory() {
    if (const char* dir = std::getenv("POOLBRIDGE_CONFIG_DIR"); dir && *dir) return dir;
    return userSettingsFolder();
}

std::string settingsFilePath() {
    return settingsDirectory() + "/Qirra.ini";
}

bool ensureSettingsDirectory() {
    return ensurePrivateDirectory(settingsDirectory());
}

bool carryOverSettings(const std::vector<std::string>& earlierFiles) {
    const QString current = QString::fromStdString(settingsFilePath());
    // An existing file always wins: an earlier client's file never overwrites settings this client
    // has already written.
    if (QFile::exists(current)) return false;
    for (const std::string& file : earlierFiles) {
        const QString earlier = QString::fromStdString(file);
        if (!QFile::exists(earlier)) continue;
        if (!ensureSettingsDirectory() || !QFile::copy(earlier, current)) return false;
        // The copy keeps the earlier file's permissions, so they are narrowed to owner read and
        // write here; a failure of this step still counts as carried over.
        QFile::setPermissions(current, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return true;
    }
    return false;
}

RememberedLogin readRememberedLogin() {
    carryOverSettings(earlierSettingsFiles());
    IniFile ini(settingsFilePath());
    RememberedLogin login;
    // Anything but exactly "true" after decoding, such as "false" or "True", leaves the name and
    // password empty.
    login.remembered = textFromBase64Gbk(ini.read(kSection, "autoSelect")) == "true";
    if (login.remembered) {
        login.userName = textFromBase64Gbk(ini.read(kSection, "userName"));
        login.password = textFromBase64Gbk(ini.read(kSection, "password"));
    }
    return login;
}

bool writeRememberedLogin(bool remember, const std::string& userName, const std::string& password) {
    if (!ensureSettingsDirectory()) return false;
    IniFile ini(settingsFilePath());
    bool ok = true;
    if (remember) {
        ok = ini.write(kSection, "userName", base64OfGbk(userName)) &&
             ini.write(kSection, "password", base64OfGbk(password));
    }
    // The write comes before "&& ok", so an earlier failed write cannot skip it; autoSelect is
    // always attempted, and ok still reports the earlier failure.
    ok = ini.write(kSection, "autoSelect", base64OfGbk(remember ? "true" : "false")) && ok;
    QFile::setPermissions(QString::fromStdString(ini.path()),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return ok;
}

} // namespace pb
