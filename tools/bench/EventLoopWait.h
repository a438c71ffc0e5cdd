// Waiting in a benchmark the way the client runs: its event loop turns while
// the condition is asked again every `stepMs` (a loop that never sleeps would
// be measured instead of the client).
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace pb::bench {

inline bool waitFor(const std::function<bool()>& done, int timeoutMs, int stepMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QEventLoop loop;
        QTimer::singleShot(stepMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace pb::bench
