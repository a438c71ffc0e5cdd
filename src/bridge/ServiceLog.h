// The service log: lines queued from any thread, stamped with the local time
// of the program's clock, shown in batches by the drain, the log box kept at
// 1000 lines.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace pb {

inline constexpr int kLogBoxMaxLines = 1000;

class ServiceLog {
public:
    // Queues "[HH:mm:ss] text" and returns at once; callable from any thread.
    void appendLog(const std::string& text);
    // Takes every pending line, oldest first, leaving none.
    std::vector<std::string> takePending();

private:
    std::mutex logLock_;
    std::vector<std::string> pendingLogLines_;
};

// Lines as the log box counts them: LF characters, plus one when the text
// does not end with LF; the empty text has none.
int countLogLines(const std::string& text);

// The block of taken lines, each followed by CR LF.
std::string logBlock(const std::vector<std::string>& lines);

// The new text of the log box after appending the block: the oldest lines
// are dropped so that at most 1000 remain.
std::string logBoxAfterAppend(const std::string& boxText, const std::string& block);

} // namespace pb
