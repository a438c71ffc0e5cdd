// A modem-pool double started as a Windows process beside the client, its
// rows in a control file the test rewrites and its commands in another (see
// tools/modem-sim/ModemSim.cpp). Asked to quit, and ended if it will not,
// when it goes.
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace pb::test {

class DoubleProcess {
public:
    DoubleProcess(const QString& exe, const QString& workDir, const std::vector<std::string>& rows);
    ~DoubleProcess() { quit(); }
    DoubleProcess(const DoubleProcess&) = delete;
    DoubleProcess& operator=(const DoubleProcess&) = delete;

    bool started() const { return process_ != nullptr; }
    void setRows(const std::vector<std::string>& rows);
    void command(const std::string& line);
    void quit();

private:
    QString control_;
    QString commands_;
    void* process_ = nullptr; // the process's handle; none when it did not start
};

} // namespace pb::test
