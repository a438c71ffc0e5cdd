// Windows: the hidden script "tem.vbs" in the run directory, started with
// the shell's "open", deletes the old executable once the program has ended,
// then itself.
#include "app/Update.h"

#include "base/Gbk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <windows.h>

#include <shellapi.h>

namespace pb {

namespace {

std::wstring wide(const QString& text) {
    return text.toStdWString();
}

// Written hidden from the start: a hidden file can be replaced only by a
// file that is asked to be hidden too.
bool writeHidden(const QString& path, const std::string& bytes) {
    HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    CloseHandle(file);
    return ok;
}

} // namespace

std::string executableSuffix() {
    return ".exe";
}

UpdateSite currentUpdateSite() {
    UpdateSite site;
    site.runDirectory = QCoreApplication::applicationDirPath().toStdString();
    site.executablePath = QCoreApplication::applicationFilePath().toStdString();
    site.startCleanup = [](const std::string& oldExecutable) {
        const QFileInfo executable(QString::fromStdString(oldExecutable));
        const QString runPath = QDir::toNativeSeparators(executable.absolutePath()) + "\\";
        const QString script = runPath + kCleanupScriptName;
        const std::string text =
            cleanupScriptText(runPath.toStdString(), executable.fileName().toStdString());
        if (!writeHidden(script, encodeGbk(text))) return false;
        const auto started = reinterpret_cast<INT_PTR>(
            ShellExecuteW(nullptr, L"open", wide(script).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
        return started > 32;
    };
    return site;
}

} // namespace pb
