/*
 * Runs a modem-pool double as a Windows process that is given two file paths: a rows file, which
 * setRows rewrites whole, and a commands file, which command appends to one line at a time. The
 * constructor empties the commands file before launch. quit sends "quit", waits, and then
 * terminates the process.
 */
#include "DoubleProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <windows.h>

namespace pb::test {

// Both paths come from the executable's base name, so "d/CoolCard.exe" with workDir "w" gives
// "w/CoolCard-rows.txt" and "w/CoolCard-commands.txt".
DoubleProcess::DoubleProcess(const QString& exe, const QString& workDir,
                             const std::vector<std::string>& rows)
    : control_(workDir + "/" + QFileInfo(exe).baseName() + "-rows.txt"),
      commands_(workDir + "/" + QFileInfo(exe).baseName() + "-commands.txt") {
    setRows(rows);
    QFile(commands_).open(QIODevice::WriteOnly | QIODevice::Truncate);
    auto quoted = [](const QString& text) {
        return L"\"" + QDir::toNativeSeparators(text).toStdWString() + L"\"";
    };
    std::wstring line = quoted(exe) + L" --control " + quoted(control_) + L" --commands " +
                        quoted(commands_);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // If the launch fails, process_ stays null, so started() reports false and quit does nothing.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        return;
    CloseHandle(info.hThread);
    process_ = info.hProcess;
}

void DoubleProcess::setRows(const std::vector<std::string>& rows) {
    QFile file(control_);
    // If the file cannot be opened, the rows stay as they were, with no error reported.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    for (const std::string& row : rows)
        file.write(QByteArray::fromStdString(row + "\n"));
}

void DoubleProcess::command(const std::string& line) {
    QFile file(commands_);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(QByteArray::fromStdString(line + "\n"));
}

void DoubleProcess::quit() {
    if (!process_) return;
    command("quit");
    // The double gets five seconds to exit on its own before it is forced to end with code 1.
    if (WaitForSingleObject(process_, 5000) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
    CloseHandle(process_);
    // Clearing the handle means a later call from the destructor returns at once.
    process_ = nullptr;
}

} // namespace pb::test
