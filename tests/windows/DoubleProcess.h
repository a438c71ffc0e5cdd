// A modem-pool double started as a Windows process beside the client, its
// rows in a control file the test rewrites and its commands in another (see
// tools/modem-sim/ModemSim.cpp). Asked to quit, and ended if it will not,
// when it goes.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <windows.h>

#include <string>
#include <vector>

namespace pb::test {

class DoubleProcess {
public:
    DoubleProcess(const QString& exe, const QString& workDir, const std::vector<std::string>& rows)
        : control_(workDir + "/" + QFileInfo(exe).baseName() + "-rows.txt"),
          commands_(workDir + "/" + QFileInfo(exe).baseName() + "-commands.txt") {
        setRows(rows);
        QFile(commands_).open(QIODevice::WriteOnly | QIODevice::Truncate);
        std::wstring line = L"\"" + QDir::toNativeSeparators(exe).toStdWString() +
                            L"\" --control \"" + QDir::toNativeSeparators(control_).toStdWString() +
                            L"\" --commands \"" +
                            QDir::toNativeSeparators(commands_).toStdWString() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started_ = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &info_);
    }
    ~DoubleProcess() { quit(); }
    DoubleProcess(const DoubleProcess&) = delete;
    DoubleProcess& operator=(const DoubleProcess&) = delete;

    bool started() const { return started_ != FALSE; }

    void setRows(const std::vector<std::string>& rows) {
        QFile file(control_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
        for (const std::string& row : rows)
            file.write(QByteArray::fromStdString(row + "\n"));
    }

    void command(const std::string& line) {
        QFile file(commands_);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(QByteArray::fromStdString(line + "\n"));
    }

    void quit() {
        if (!started_) return;
        command("quit");
        if (WaitForSingleObject(info_.hProcess, 5000) != WAIT_OBJECT_0)
            TerminateProcess(info_.hProcess, 1);
        CloseHandle(info_.hProcess);
        CloseHandle(info_.hThread);
        started_ = FALSE;
    }

private:
    QString control_;
    QString commands_;
    PROCESS_INFORMATION info_{};
    BOOL started_ = FALSE;
};

} // namespace pb::test
