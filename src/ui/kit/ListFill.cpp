/*
 * Fills lists in time slices on the UI thread. SliceRunner repeats a step function until about 8
 * ms have passed, then schedules itself again through a zero-interval single-shot timer, so the
 * event loop can paint and handle input between slices. ListFill expresses its three fills as such
 * steps: replacing all rows with new texts, refilling the project list in place, and visiting
 * every row. All three share one runner, so starting a fill drops the running one without its done
 * callback.
 */
#include "ui/kit/ListFill.h"

#include "business/ProjectList.h"
#include "ui/kit/ListRows.h"

#include <QElapsedTimer>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace pb::ui {

namespace {

// Well under the 50 ms a merchant notices, with room for painting between.
constexpr qint64 kSliceNanoseconds = 8'000'000;

} // namespace

SliceRunner::SliceRunner(QObject* context) {
    next_.setSingleShot(true);
    next_.setInterval(0);
    // Connected through `context`, so no slice runs after the context is destroyed.
    QObject::connect(&next_, &QTimer::timeout, context, [this] { runSlice(); });
}

void SliceRunner::start(Step step, std::function<void()> done) {
    // Stopping the timer cancels the old job's pending slice. The first slice runs synchronously,
    // so a short job finishes before start returns.
    next_.stop();
    job_ = std::make_shared<Job>(Job{std::move(step), std::move(done)});
    runSlice();
}

void SliceRunner::runSlice() {
    QElapsedTimer slice;
    slice.start();
    // A step or `done` may start another job: the one held here ends its
    // slice as soon as it is no longer the runner's.
    const std::shared_ptr<Job> job = job_;
    while (job && job == job_ && slice.nsecsElapsed() < kSliceNanoseconds) {
        if (job->step()) continue;
        // job_ is cleared before done runs, so running() is false inside done, and a job that done
        // starts is not cleared afterwards.
        job_.reset();
        if (job->done) job->done();
        return;
    }
    // The timer is rearmed only when time ran out while this job was still current.
    if (job && job == job_) next_.start();
}

void ListFill::replaceRows(QTreeWidget* list, std::vector<std::vector<std::string>> rows,
                           std::function<void()> done) {
    // Clearing the current item first means no row stays current even though existing rows are
    // reused.
    list->setCurrentItem(nullptr);
    list->clearSelection();
    // The texts move into one shared const vector, so copies of the step function do not copy the
    // rows.
    auto texts = std::make_shared<const std::vector<std::vector<std::string>>>(std::move(rows));
    const int count = static_cast<int>(texts->size());
    int next = 0;
    runner_.start(
        [list, texts, count, next]() mutable {
            // Rows are reused from the top with only their changed cells written, then surplus
            // rows are deleted from the end, one per step. With 3 texts on a 5-row list, the steps
            // rewrite rows 0–2, delete row 4, then row 3, then finish.
            if (next < count) {
                QTreeWidgetItem* row = list->topLevelItem(next);
                if (!row) {
                    row = new QTreeWidgetItem;
                    list->addTopLevelItem(row);
                }
                setChangedTexts(row, (*texts)[static_cast<size_t>(next++)]);
                return true;
            }
            if (list->topLevelItemCount() <= count) return false;
            delete list->takeTopLevelItem(list->topLevelItemCount() - 1);
            return true;
        },
        std::move(done));
}

void ListFill::refill(QTreeWidget* list, InPlaceRefill refill, std::function<void()> done) {
    // With count 100 and a step of 5, a first fill starts at 5 rows and grows to 10 after row 4 is
    // written, so each row exists before updateRow reaches it; later fills size the list to 100 at
    // once.
    const int count = std::max(refill.count, 0);
    const int step = growthStep(count);
    int target = std::min(step, count);
    resizeListRows(list, refill.firstFill ? target : count);
    int r = 0;
    runner_.start(
        [list, refill = std::move(refill), count, step, target, r]() mutable {
            // A count of zero finishes at once, and done follows.
            if (r >= count) return false;
            refill.updateRow(list->topLevelItem(r), r);
            if (refill.firstFill && (r + 1) % step == 0) {
                target = std::min(count, target + step);
                resizeListRows(list, target);
            }
            // Returns false right after the last row, so done runs without an extra empty step.
            return ++r < count;
        },
        std::move(done));
}

// No done callback. The pass ends at the first missing row, so rows removed meanwhile shorten it.
void ListFill::eachRow(QTreeWidget* list, std::function<void(QTreeWidgetItem*)> update) {
    int r = 0;
    runner_.start([list, update = std::move(update), r]() mutable {
        QTreeWidgetItem* row = list->topLevelItem(r++);
        if (!row) return false;
        update(row);
        return true;
    });
}

} // namespace pb::ui
