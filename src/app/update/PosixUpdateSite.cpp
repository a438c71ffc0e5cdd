// Linux: no script host; a shell waits for the program to end, then removes
// the old executable.
#include "app/Update.h"

#include <QCoreApplication>
#include <QProcess>

namespace pb {

std::string executableSuffix() {
    return {};
}

UpdateSite currentUpdateSite() {
    UpdateSite site;
    site.runDirectory = QCoreApplication::applicationDirPath().toStdString();
    site.executablePath = QCoreApplication::applicationFilePath().toStdString();
    site.startCleanup = [](const std::string& oldExecutable) {
        // Waits a second so that the program has ended, then removes it.
        return QProcess::startDetached(
            "/bin/sh", {"-c", "sleep 1; rm -f -- \"$0\"", QString::fromStdString(oldExecutable)});
    };
    return site;
}

} // namespace pb
