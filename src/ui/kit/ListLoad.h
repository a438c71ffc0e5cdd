// Loading one list in the background: the fetch runs on a worker, the result
// is applied on the UI thread only while the page still exists, and one list
// is never filled by two loads at once.
#pragma once

#include "base/UiThread.h"

#include <QObject>

#include <functional>
#include <utility>

namespace pb::ui {

// What a load asked for while another runs does.
enum class LoadWish {
    JoinRunning, // the running load fills the list; nothing more is fetched
    Fresh,       // the list must show the platform's state after this moment:
                 // one more load runs once the running one has been applied
};

// One load at a time for one list. Owned by the context the results go to
// (a page controller), so that it lives exactly as long as results can come.
class ListLoad {
public:
    explicit ListLoad(QObject* context) : context_(context) {}
    ListLoad(const ListLoad&) = delete;
    ListLoad& operator=(const ListLoad&) = delete;

    bool running() const { return running_; }

    // Starts a load unless one runs: `begin()` at once on the UI thread (the
    // page's state while it loads), `fetch()` on a worker (it must not touch
    // the page), then `apply(result)` on the UI thread. True when it started;
    // false when it joined the running load (or, for a fresh wish, was queued
    // behind it).
    template <typename Begin, typename Fetch, typename Apply>
    bool start(Begin begin, Fetch fetch, Apply apply, LoadWish wish = LoadWish::JoinRunning) {
        if (running_) {
            if (wish == LoadWish::Fresh)
                again_ = [this, begin, fetch, apply] { start(begin, fetch, apply); };
            return false;
        }
        running_ = true;
        begin();
        runThenCallback(context_, std::move(fetch), [this, apply](auto result) mutable {
            running_ = false;
            apply(std::move(result));
            if (again_ && !running_) std::exchange(again_, nullptr)();
        });
        return true;
    }

private:
    QObject* context_;
    bool running_ = false;
    std::function<void()> again_;
};

} // namespace pb::ui
