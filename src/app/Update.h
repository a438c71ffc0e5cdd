// The self-update: the platform names a newer build; it is downloaded next
// to the running executable, and a separate process removes the old one once
// the program has ended.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace pb {

inline constexpr double kClientVersion = 1.0;
// The largest new build the download takes.
inline constexpr std::size_t kMaxUpdateBytes = std::size_t{256} << 20;

struct UpdateOffer {
    std::string version;
    std::string downloadUrl;
    std::string title;
};

// Sends "check" (body "type=2") to the base URL.
UpdateOffer fetchUpdateOffer(const std::string& baseUrl);

// The leading decimal number of the version text (0 when there is none),
// as a single-precision value, is greater than the client's version.
bool offersNewerVersion(const UpdateOffer& offer);

// title + "v" + version + executableSuffix(); empty when the name would not
// stay inside the run directory (separators, "..", control characters).
std::string updateFileName(const UpdateOffer& offer);

// What ends an executable's name on this platform: ".exe" on Windows.
std::string executableSuffix();

// The clean-up script of Windows, kept hidden in the run directory.
inline constexpr const char* kCleanupScriptName = "tem.vbs";
// Its text: five lines, each beginning with two spaces, CR LF between them
// and none after the last. It waits a second, deletes the executable, then
// itself. `runPath` is the run directory followed by a backslash.
std::string cleanupScriptText(const std::string& runPath, const std::string& executableName);

struct UpdateSite {
    std::string runDirectory;
    std::string executablePath;
    // Starts the process that deletes the old executable after exit.
    std::function<bool(const std::string& executablePath)> startCleanup;
};

// This program's site; how the old executable is removed is the platform's
// (app/update/): "tem.vbs" on Windows, a shell on Linux.
UpdateSite currentUpdateSite();

enum class UpdateOutcome { Installed, UnsafeName, DownloadFailed, WriteFailed };

// Downloads and writes the new build, then starts the clean-up. The running
// executable is kept unless the new build was written in full.
UpdateOutcome installUpdate(const UpdateOffer& offer, const UpdateSite& site);

} // namespace pb
