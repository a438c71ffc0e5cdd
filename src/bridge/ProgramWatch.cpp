/*
 * Tracks when the program last answered a read and judges it lost when the host reports it gone or
 * when it has been silent for kSilenceMeansLost. lookAgain polls locateModemPool every
 * kLookAgainEvery and replaces the target only with a program that answers.
 */
#include "bridge/ProgramWatch.h"

#include "base/Waiter.h"

#include <algorithm>

namespace pb {

ProgramWatch::ProgramWatch(ModemPoolHost& host, Waiter& waiter, const ServiceTarget& target)
    : host_(host), waiter_(waiter), target_(target), lastAnswerMs_(waiter.nowMs()) {}

void ProgramWatch::answered() {
    lastAnswerMs_ = waiter_.nowMs();
}

bool ProgramWatch::lost() {
    // A program reported gone is lost at once, without waiting out the silence.
    if (host_.attachedProgramGone()) return true;
    return waiter_.nowMs() - lastAnswerMs_ >= kSilenceMeansLost.count();
}

bool ProgramWatch::answers(const ServiceTarget& target) {
    const ModemPoolProgram* program = modemPoolProgram(target.program.kind);
    if (!program) return false;
    // 叮叮摩卡's table is its file; the others must answer their list view
    // (a hung program is found again, but is not back).
    return program->portColumn < 0 || host_.itemCount() >= 0;
}

std::optional<ServiceTarget> ProgramWatch::lookAgain(std::optional<std::int64_t> giveUpAtMs) {
    for (;;) {
        if (waiter_.cancelled()) return std::nullopt;
        ServiceTarget found = locateModemPool(host_);
        if (found.program.kind != 0 && answers(found)) {
            // The new target replaces the old one, and the silence clock starts over.
            target_ = found;
            answered();
            return found;
        }
        auto pause = kLookAgainEvery;
        if (giveUpAtMs) {
            const std::int64_t left = *giveUpAtMs - waiter_.nowMs();
            if (left <= 0) return std::nullopt;
            // The last pause is cut to the time left: with 1200 ms left it is 1200, not 3000.
            pause = std::min(pause, std::chrono::milliseconds(left));
        }
        if (!waiter_.pause(pause)) return std::nullopt;
    }
}

} // namespace pb
