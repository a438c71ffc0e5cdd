// Windows: the user's roaming application-data folder, which a user without
// administrator rights can write. The older client named "Qirra.ini" bare,
// which put it in the Windows directory; for a user without those rights
// Windows wrote it to the user's VirtualStore copy of that directory instead.
#include "app/SettingsFolder.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <memory>

namespace pb {

namespace {

std::string utf8Of(const wchar_t* wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), n, nullptr, nullptr);
    out.pop_back(); // the terminator
    return out;
}

std::string knownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    const bool found = SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path));
    std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(path, CoTaskMemFree);
    return found ? utf8Of(path) : std::string();
}

std::string windowsDirectory() {
    wchar_t path[MAX_PATH] = {};
    const UINT n = GetWindowsDirectoryW(path, MAX_PATH);
    return n > 0 && n < MAX_PATH ? utf8Of(path) : std::string();
}

} // namespace

std::string userSettingsFolder() {
    const std::string appData = knownFolder(FOLDERID_RoamingAppData);
    return (appData.empty() ? std::string(".") : appData) + "\\PoolBridge";
}

std::string settingsFolderRule() {
    return "%POOLBRIDGE_CONFIG_DIR%, else %APPDATA%\\PoolBridge";
}

std::vector<std::string> earlierSettingsFiles() {
    std::vector<std::string> files;
    const std::string windows = windowsDirectory();
    if (windows.empty()) return files;
    // "C:\Windows" is seen through the VirtualStore as "<local app data>\VirtualStore\Windows".
    const std::string localAppData = knownFolder(FOLDERID_LocalAppData);
    const size_t drive = windows.find(':');
    if (!localAppData.empty() && drive != std::string::npos)
        files.push_back(localAppData + "\\VirtualStore" + windows.substr(drive + 1) +
                        "\\Qirra.ini");
    files.push_back(windows + "\\Qirra.ini");
    return files;
}

} // namespace pb
