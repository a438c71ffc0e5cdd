#include "bridge/RecordWatch.h"

#include "base/Waiter.h"
#include "base/WorkerPool.h"
#include "bridge/rules/RecordLines.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace pb {

namespace {
using namespace std::chrono_literals;
constexpr auto kPollPause = 1000ms;
} // namespace

RecordWatch::RecordWatch(SmsIntake& intake, WorkerPool& pool, OnlinePorts onlinePorts,
                         QObject* parent)
    : QObject(parent), intake_(intake), pool_(pool), onlinePorts_(std::move(onlinePorts)) {}

void RecordWatch::begin(const RecordPlace& place, std::shared_ptr<Waiter> run, bool watchFiles) {
    watchFiles_ = watchFiles;
    running_ = true;
    pool_.post("recordWatcher", [this, run = std::move(run)] { runPoll(run); });
    moveTo(place);
}

void RecordWatch::moveTo(const RecordPlace& place) {
    {
        std::lock_guard<std::mutex> guard(placeLock_);
        place_ = place;
    }
    watchFolder();
}

void RecordWatch::end() {
    running_ = false;
    watchFolder();
}

RecordPlace RecordWatch::place() const {
    std::lock_guard<std::mutex> guard(placeLock_);
    return place_;
}

void RecordWatch::runPoll(std::shared_ptr<Waiter> run) {
    // This run's poll only: after a stop, a new start has a poll of its own.
    while (!run->cancelled()) {
        // Most polls find every file as it was and ask for no look; a port
        // whose look is still under way is asked once more, not twice, so
        // nothing piles up.
        const RecordPlace where = place();
        if (where.kind != 0) intake_.pollRecordFiles(where, onlinePorts_());
        run->pause(kPollPause);
    }
}

void RecordWatch::watchFolder() {
    if (watcher_) {
        const QStringList watched = watcher_->files() + watcher_->directories();
        if (!watched.isEmpty()) watcher_->removePaths(watched);
    }
    const RecordPlace where = place();
    if (!running_ || !watchFiles_ || where.kind == 0 || where.localDirectory.empty()) return;
    if (!watcher_) {
        watcher_ = new QFileSystemWatcher(this);
        connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &RecordWatch::folderChanged);
        connect(watcher_, &QFileSystemWatcher::fileChanged, this, &RecordWatch::fileChanged);
    }
    folderChanged();
}

// The folder itself (files come and go) and every file in it; the program's
// folder too until the record folder exists.
void RecordWatch::folderChanged() {
    const RecordPlace where = place();
    if (!running_ || where.kind == 0) return;
    const QString programDir = QString::fromStdString(where.localDirectory);
    const QString folder =
        QDir(programDir).filePath(QString::fromStdString(recordFolder(where.kind)));
    if (!QFileInfo(folder).isDir()) {
        if (!watcher_->directories().contains(programDir)) watcher_->addPath(programDir);
        return;
    }
    if (!watcher_->directories().contains(folder)) watcher_->addPath(folder);
    QStringList files;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
        if (!watcher_->files().contains(file.filePath())) files << file.filePath();
    if (!files.isEmpty()) watcher_->addPaths(files);
    for (const QString& file : files)
        fileChanged(file); // a new file: look at once
}

void RecordWatch::fileChanged(const QString& path) {
    const RecordPlace where = place();
    if (!running_ || where.kind == 0) return;
    // On Windows the program's folder comes with backslashes, the watcher's
    // paths with slashes: both are compared in Qt's clean form.
    auto clean = [](const QString& file) {
        return QDir::cleanPath(QDir::fromNativeSeparators(file));
    };
    const QString changed = clean(path);
    for (const auto& [port, number] : onlinePorts_()) {
        if (clean(QString::fromStdString(SmsIntake::recordFilePath(where, port))) != changed)
            continue;
        intake_.requestRecordTask(where, port, number);
        return;
    }
}

} // namespace pb
