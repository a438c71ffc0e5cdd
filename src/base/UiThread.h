// The UI thread is the thread of the application object. Work that takes
// time runs on a worker; its result comes back to an object that lives on
// the UI thread, and is dropped when that object is gone by then. This is the
// program's one way back to the UI thread.
#pragma once

#include "base/WorkerPool.h"

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace pb {

// True when an application object exists and the caller runs on its thread.
bool onUiThread();

// Handles the pending events of the UI thread; does nothing elsewhere.
void pumpUiEvents();

// Where a worker hands a result back: the thread of `context`. A copy may be
// kept on any thread; once the context is destroyed, nothing posted to it
// runs (neither what is posted afterwards nor what was still waiting).
class ReturnAddress {
public:
    explicit ReturnAddress(QObject* context);

    // Callable from any thread; false when the context is already gone.
    bool post(std::function<void()> fn) const;

private:
    struct State {
        ~State();
        std::mutex lock;
        QObject* target = nullptr; // cleared, under the lock, as the context dies
        QMetaObject::Connection watch;
    };
    std::shared_ptr<State> state_;
};

// The pool that runs the windows' background work (list loads, the fee
// load). It is started on first use; the shell stops it at shut-down, after
// ending every HTTP exchange, and starts it again when it is created anew.
inline constexpr int kBackgroundThreads = 16;
WorkerPool& backgroundPool();

// Runs `work` on the background pool, then `then(result)` on the context's
// thread if the context still exists. `work` must not touch the context.
template <typename Work, typename Then>
void runThenCallback(QObject* context, Work work, Then then) {
    ReturnAddress back(context);
    backgroundPool().post("runThenCallback", [back, work = std::move(work),
                                              then = std::move(then)]() mutable {
        if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
            work();
            back.post([then]() mutable { then(); });
        } else {
            auto result = work();
            back.post([then, result = std::move(result)]() mutable { then(std::move(result)); });
        }
    });
}

} // namespace pb
