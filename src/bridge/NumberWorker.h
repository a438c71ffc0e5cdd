// The number worker: once a second it reads the modem-pool program's port
// table and runs a pass of NumberSync over it, until the run is asked to
// stop. A read the program did not answer is no table: that pass is
// skipped, so a busy program never looks as if every number had left its
// port. A program that is lost (closed, or silent for long) stops the SMS
// of its ports and is looked for again: back soon, the passes go on and
// bring the rows in step with it; away for long, the numbers go offline
// and the program, once back, starts over with a first pass.
#pragma once

#include "bridge/ProgramWatch.h"
#include "bridge/rules/NumberSync.h"
#include "net/ApiEnvelope.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pb {

class ServiceLog;
class Waiter;

struct NumberWorkerSetup {
    ApiContext api;
    std::string locationServer;
    std::chrono::milliseconds offlineAttempts{30'000};
    // How long a lost program has to come back before its numbers go offline.
    std::chrono::milliseconds comeBackWithin{30'000};
};

// What the worker tells whoever runs it, from the worker's thread.
struct NumberWorkerEvents {
    std::function<void(const std::vector<NumberRow>&)> rowsChanged;
    // The program was found again after a loss (another kind or folder, maybe).
    std::function<void(const ServiceTarget&)> programBack;
    // Whether SMS may be taken for the online rows: not while the program is
    // lost, nor until a pass has brought the rows in step with it again.
    std::function<void(bool)> intakeOpen;
};

class NumberWorker : public NumberSyncPorts {
public:
    NumberWorker(NumberWorkerSetup setup, ModemPoolHost& host, ServiceLog& log,
                 std::shared_ptr<Waiter> waiter, const ServiceTarget& target,
                 NumberWorkerEvents events);

    // Returns when the run has been asked to stop.
    void run();

    bool keepRunning() override;
    std::string lookUpLocation(const std::string& number) override;
    PlatformReply downloadMobile(const std::vector<OfflineEntry>& entries) override;
    PlatformReply uploadMobileFirst(const std::vector<AnnounceEntry>& entries) override;
    PlatformReply uploadMobileRepeat() override;
    void log(const std::string& line) override;
    void rowsChanged(const std::vector<NumberRow>& rows) override;

private:
    // The port table as text, or nothing when the program did not answer.
    std::optional<std::string> readTable();
    // The program is lost: waits for it; false when the run ended meanwhile.
    bool recover();
    void setIntakeOpen(bool open);

    const NumberWorkerSetup setup_;
    ModemPoolHost& host_;
    ServiceLog& log_;
    const std::shared_ptr<Waiter> waiter_;
    const NumberWorkerEvents events_;
    ProgramWatch watch_;
    std::unique_ptr<NumberSync> sync_;
    bool intakeOpen_ = false;
};

} // namespace pb
