// The number worker: once a second it reads the modem-pool program's port
// table and runs a pass of NumberSync over it, until the service stops. A
// read the program did not answer is no table: that pass is skipped, so a
// busy program never looks as if every number had left its port.
#pragma once

#include "bridge/rules/NumberSync.h"

#include <optional>
#include <string>

namespace pb {

class ServiceEngine;
struct ServiceTarget;

class NumberWorker : public NumberSyncPorts {
public:
    NumberWorker(ServiceEngine& engine, const ServiceTarget& target);

    // Returns when the service has been asked to stop.
    void run();

    // The port table as text, or nothing when the program did not answer.
    std::optional<std::string> readTable();

    bool keepRunning() override;
    std::string lookUpLocation(const std::string& number) override;
    JMap downloadMobile(const std::vector<OfflineEntry>& entries) override;
    JMap uploadMobileFirst(const std::vector<AnnounceEntry>& entries) override;
    JMap uploadMobileRepeat() override;
    void log(const std::string& line) override;
    void rowsChanged(const std::vector<NumberRow>& rows) override;

private:
    ServiceEngine& engine_;
    const ServiceTarget& target_;
    NumberSync sync_;
};

} // namespace pb
