// The modem-pool program's life as the service sees it: found at the start,
// lost when its process ends or its list view stays silent, and looked for
// again until it is back. A program that restarts comes back with a window
// of its own (and maybe other SIMs on its ports), so nothing read from the
// old one is trusted once it is lost.
#pragma once

#include "bridge/ModemPool.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace pb {

class Waiter;

class ProgramWatch {
public:
    // A list view silent this long means the program is lost, though its
    // process may still run (hung for good, or its window closed).
    static constexpr std::chrono::milliseconds kSilenceMeansLost{10'000};
    // While it is lost, the programs are looked for this often.
    static constexpr std::chrono::milliseconds kLookAgainEvery{3'000};

    ProgramWatch(ModemPoolHost& host, Waiter& waiter, const ServiceTarget& target);

    const ServiceTarget& target() const { return target_; }

    // The program answered a read of its port table.
    void answered();
    // After a read: whether the program is lost (its process or window gone,
    // or no answer for kSilenceMeansLost).
    bool lost();
    // Looks for a program (the kinds in order, as at the start) every
    // kLookAgainEvery until one answers, or until the waiter's clock reaches
    // giveUpAtMs; nothing then, or when the run is asked to stop.
    std::optional<ServiceTarget> lookAgain(std::optional<std::int64_t> giveUpAtMs);

private:
    bool answers(const ServiceTarget& target);

    ModemPoolHost& host_;
    Waiter& waiter_;
    ServiceTarget target_;
    std::int64_t lastAnswerMs_;
};

} // namespace pb
