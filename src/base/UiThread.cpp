#include "base/UiThread.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PB_THREAD_SANITIZER 1
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif
#endif

namespace pb {

bool onUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void pumpUiEvents() {
    if (onUiThread()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

ReturnAddress::ReturnAddress(QObject* context) : state_(std::make_shared<State>()) {
    state_->target = context;
    if (!context) return;
    // `destroyed` is emitted at the start of the context's destructor, before
    // its pending posted events are discarded: a worker that posts while it
    // is being destroyed either sees it gone or has its event discarded.
    state_->watch =
        QObject::connect(context, &QObject::destroyed, [weak = std::weak_ptr<State>(state_)] {
            if (auto state = weak.lock()) {
                std::lock_guard<std::mutex> guard(state->lock);
                state->target = nullptr;
            }
        });
}

// The last copy gone: the context need not report its end to anyone.
ReturnAddress::State::~State() {
    QObject::disconnect(watch);
}

bool ReturnAddress::post(std::function<void()> fn) const {
    std::lock_guard<std::mutex> guard(state_->lock);
    if (!state_->target) return false;
#ifdef PB_THREAD_SANITIZER
    // Qt queues the call under a futex-based mutex that ThreadSanitizer cannot
    // see: what the poster did before posting happens before the call runs.
    auto handOver = std::make_shared<char>();
    fn = [fn = std::move(fn), handOver] {
        __tsan_acquire(handOver.get());
        fn();
    };
    __tsan_release(handOver.get());
#endif
    return QMetaObject::invokeMethod(state_->target, std::move(fn), Qt::QueuedConnection);
}

WorkerPool& backgroundPool() {
    static WorkerPool pool;
    static std::once_flag started;
    std::call_once(started, [] { pool.start(kBackgroundThreads); });
    return pool;
}

} // namespace pb
