/*
 * Collects timestamped log lines from any thread into one pending list under a mutex, and lets the
 * drain take them all at once. The free functions turn a taken batch into CR LF text and append it
 * to the log box text, dropping the oldest lines so the box stays at kLogBoxMaxLines.
 */
#include "bridge/ServiceLog.h"

#include "base/Clock.h"
#include "base/DateTimeFormat.h"

#include <algorithm>

namespace pb {

void ServiceLog::appendLog(const std::string& text) {
    std::lock_guard<std::mutex> guard(logLock_);
    pendingLogLines_.push_back(
        "[" + formatDateTime(Clock::current().localNow(), "", "hh:mm:ss", true) + "] " + text);
}

std::vector<std::string> ServiceLog::takePending() {
    std::vector<std::string> taken;
    std::lock_guard<std::mutex> guard(logLock_);
    // Swapping with the empty local, under the lock, empties the pending list and hands over its
    // lines in one step.
    taken.swap(pendingLogLines_);
    return taken;
}

int countLogLines(const std::string& text) {
    if (text.empty()) return 0;
    int n = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    // Example: "a\nb" has one LF and no final LF, so 2 lines; "a\nb\n" has two LFs and ends with
    // one, so 2.
    return text.back() == '\n' ? n : n + 1;
}

std::string logBlock(const std::vector<std::string>& lines) {
    std::string block;
    for (const std::string& line : lines)
        block += line + "\r\n";
    return block;
}

std::string logBoxAfterAppend(const std::string& boxText, const std::string& block) {
    if (block.empty()) return boxText;
    auto dropOldest = [](std::string& text, int lines) {
        size_t cut = 0;
        while (lines-- > 0 && cut < text.size()) {
            size_t lf = text.find('\n', cut);
            cut = lf == std::string::npos ? text.size() : lf + 1;
        }
        text.erase(0, cut);
    };
    std::string box = boxText;
    std::string added = block;
    // Example: a box of 990 lines and a block of 20 give 1010, so the box's 10 oldest lines go.
    const int total = countLogLines(added) + countLogLines(box);
    if (total > kLogBoxMaxLines) {
        dropOldest(box, total - kLogBoxMaxLines);
        // A kept box whose last line has no break gets one, so the block's first line starts a
        // line of its own.
        if (!box.empty() && box.back() != '\n') box += "\r\n";
        // A single batch larger than the box keeps only its newest lines.
        const int excess = countLogLines(added) - kLogBoxMaxLines;
        if (excess > 0) dropOldest(added, excess);
    }
    return box + added;
}

} // namespace pb
