// Watching the record files of a run: a poll on the pool once a second that
// asks for a look at every file that changed, and, besides, a file watcher
// on the UI thread that asks at once when a file grows. Both only ask the
// intake; which ports may be taken (the online rows, while the program is
// there) is the caller's to say.
#pragma once

#include "bridge/SmsIntake.h"

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class QFileSystemWatcher;

namespace pb {

class Waiter;
class WorkerPool;

class RecordWatch : public QObject {
public:
    using OnlinePorts = std::function<std::vector<std::pair<int, std::string>>()>;

    RecordWatch(SmsIntake& intake, WorkerPool& pool, OnlinePorts onlinePorts,
                QObject* parent = nullptr);

    // A run begins (UI thread): its poll runs until the run's waiter is
    // cancelled. A place of kind 0 (新酷卡 keeps no record files) is watched
    // by nobody until moveTo names one.
    void begin(const RecordPlace& place, std::shared_ptr<Waiter> run, bool watchFiles);
    // The program came back from another folder, or as another kind (UI thread).
    void moveTo(const RecordPlace& place);
    // The run stopped: the file watch ends with it (its poll ends by itself).
    void end();

private:
    void runPoll(std::shared_ptr<Waiter> run);
    RecordPlace place() const;
    void watchFolder();
    void folderChanged();
    void fileChanged(const QString& path);

    SmsIntake& intake_;
    WorkerPool& pool_;
    const OnlinePorts onlinePorts_;
    mutable std::mutex placeLock_;
    RecordPlace place_; // the run's; kind 0 when nothing is watched
    bool watchFiles_ = false;
    bool running_ = false; // UI thread
    QFileSystemWatcher* watcher_ = nullptr;
};

} // namespace pb
