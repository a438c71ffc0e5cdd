// The client in a process of its own (service-driver), for the tests that
// kill it without warning or start another client beside it.
#pragma once

#include "ui/ShellFixture.h"

#include <QProcess>

#include <signal.h>

namespace pb::test {

class Driver {
public:
    Driver(const std::string& server, const std::string& folder, const std::string& number,
           const QString& configDir) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("POOLBRIDGE_CONFIG_DIR", configDir);
        process_.setProcessEnvironment(env);
        process_.start(POOLBRIDGE_SERVICE_DRIVER,
                       {QString::fromStdString(server), QString::fromStdString(folder),
                        QString::fromStdString(number)});
    }
    ~Driver() { kill(); }
    bool online() {
        return waitUntil(
            [&] {
                process_.waitForReadyRead(10);
                buffer_ += process_.readAllStandardOutput();
                return buffer_.contains("online");
            },
            20000);
    }
    void kill() {
        if (process_.state() == QProcess::NotRunning) return;
        ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
    QByteArray buffer_;
};

} // namespace pb::test
