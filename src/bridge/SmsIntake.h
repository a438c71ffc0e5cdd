// Every SMS the modem-pool program receives goes to the platform: from the
// record files of 叮叮摩卡, 酷卡 and 洗刷刷, a task per port that takes the
// lines added to its file and hands them to the port's uploads
// (RecordUploads); from 新酷卡's socket, a queue uploaded in arrival order.
// An upload that gets no usable reply is sent again every second; one port's
// file is only ever read by one task at a time, each look starting after the
// lines taken before, so a line is never sent twice, whoever asked for the
// look (the once-a-second poll or the file watcher).
#pragma once

#include "bridge/RecordUploads.h"
#include "bridge/rules/SocketSms.h"
#include "bridge/rules/UploadOutcome.h"
#include "net/ApiEnvelope.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pb {

class IntakePositions;
class ServiceLog;
class Waiter;
class WorkerPool;
struct RecordLook;
struct RecordMark;

// Where a port's record file lies.
struct RecordPlace {
    int kind = 0;
    std::string directory;      // as the program names it: the positions' key
    std::string localDirectory; // as this process opens it
};

// What the intake works with.
struct SmsIntakeLinks {
    ApiContext api;
    WorkerPool& pool;
    ServiceLog& log;
    IntakePositions& positions;
    // The retries' pauses and the quiet period's clock; cancelled when the
    // program ends.
    std::shared_ptr<Waiter> waiter;
    // Pane 4 after an uploaded SMS.
    std::function<void(const std::string&)> showBalance;
};

class SmsIntake {
public:
    // A last line without its line break goes up as it stands once the file
    // has stayed unchanged this long: a program writing a line in pieces is
    // given more than a second between them.
    static constexpr std::chrono::milliseconds kUnfinishedLineQuiet{2000};
    // A socket SMS without a usable reply after this many tries goes to the
    // back of the queue, so that it does not hold back those behind it.
    static constexpr int kSocketTriesBeforeRequeue = 3;

    explicit SmsIntake(SmsIntakeLinks links);

    // Runs the port's record task unless it runs already; asked while it
    // runs, it runs once more afterwards (with the number given last).
    void requestRecordTask(const RecordPlace& place, int port, const std::string& number);
    // The poll: a look for each port whose file is not as it was at its last
    // look, or whose unfinished last line has stayed so long enough (most
    // polls find every file as it was and start no task).
    void pollRecordFiles(const RecordPlace& place,
                         const std::vector<std::pair<int, std::string>>& ports);
    // The path of a port's record file here.
    static std::string recordFilePath(const RecordPlace& place, int port);

    // Queues one message of the socket; the queue is uploaded in order.
    void queueSocketSms(const SocketSms& sms);

    // Sends one SMS until a reply with a status comes (or `tries` sends got
    // none: the outcome is Retry then), logs the outcome and shows the
    // balance; nothing when the program ends first.
    std::optional<UploadOutcome> upload(const std::string& port, const std::string& number,
                                        const std::string& text, int tries = 0);

private:
    struct PortTask {
        bool running = false;
        bool again = false;
        RecordPlace place;
        std::string number;
        std::int64_t seenSize = -1; // the file's size at the last look
        bool looked = false;        // looked at in this run of the program
        // A last line without its line break, held since the file had this size.
        bool holding = false;
        std::int64_t heldSize = -1;
        std::int64_t heldSinceMs = 0;
    };

    void runRecordTask(int port);
    // Another look at the port's file once the running one ends.
    void lookAgain(int port);
    // A look that waited for the port's uploads to end.
    void lookOwed(int port);
    // One look at the port's file.
    void lookAtRecordFile(int port, const RecordPlace& place, const std::string& number);
    void logSkipped(const RecordLook& look, int port, const std::string& number);
    void runSocketQueue();
    // Moves a port's mark; a positions file that cannot be written is logged
    // once (until it can be written again).
    void setMark(const std::string& directory, int port, const RecordMark& mark);

    const SmsIntakeLinks links_;
    IntakePositions& positions_;
    std::atomic<bool> positionsFailing_{false};

    std::mutex portsLock_;
    std::map<int, PortTask> ports_;
    RecordUploads uploads_;

    std::mutex queueLock_;
    std::deque<SocketSms> socketQueue_;
    bool socketUploading_ = false;
};

} // namespace pb
