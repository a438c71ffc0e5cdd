// Filling a long list without freezing the window: the rows are written on
// the UI thread a slice at a time, and the event loop turns between slices,
// so that no single pause grows with the length of the list.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace pb::ui {

// Runs a job of many small steps on the UI thread: each slice takes steps
// until a few milliseconds have passed, then gives the event loop a turn.
class SliceRunner {
public:
    // `step` does one unit and returns false once nothing is left.
    using Step = std::function<bool()>;

    // The slices run on `context`'s thread and stop with it.
    explicit SliceRunner(QObject* context);
    SliceRunner(const SliceRunner&) = delete;
    SliceRunner& operator=(const SliceRunner&) = delete;

    // Starts the job with a first slice at once; a job still running is
    // dropped (its `done` does not run). `done` runs after the last step.
    void start(Step step, std::function<void()> done = {});
    bool running() const { return job_ != nullptr; }

private:
    struct Job {
        Step step;
        std::function<void()> done;
    };
    void runSlice();

    QTimer next_;
    std::shared_ptr<Job> job_;
};

// How the project list is refilled in place: row r is brought in step with
// entry r by `updateRow`, which writes only what differs. The first fill
// grows the list in steps of a twentieth of the entries (at least one),
// always ahead of the row being filled; later fills size it at once.
struct InPlaceRefill {
    int count = 0;
    bool firstFill = true;
    std::function<void(QTreeWidgetItem*, int entry)> updateRow;
};

// One list's fills, a slice at a time. A new fill replaces the one running.
class ListFill {
public:
    explicit ListFill(QObject* context) : runner_(context) {}

    bool running() const { return runner_.running(); }

    // The list shows `rows` and nothing else, as if every row had been
    // deleted and the rows appended anew: no row stays current, row r shows
    // texts r, rows beyond the last are deleted.
    void replaceRows(QTreeWidget* list, std::vector<std::vector<std::string>> rows,
                     std::function<void()> done);
    void refill(QTreeWidget* list, InPlaceRefill refill, std::function<void()> done);
    // `update` for every row the list holds as the pass reaches it.
    void eachRow(QTreeWidget* list, std::function<void(QTreeWidgetItem*)> update);

private:
    SliceRunner runner_;
};

} // namespace pb::ui
