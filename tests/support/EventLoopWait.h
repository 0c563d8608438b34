#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <functional>

namespace sonvirelle::testing {

// Runs the event loop until the condition holds or the time is up; true if it held. Between two
// looks the loop sleeps until an event comes or a few milliseconds pass, so a waiting test leaves
// the processor to the JACK server and the instrument it waits for (a test that spun here took a
// whole core, and on a loaded machine the server then missed its deadlines and lost messages).
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeout.count()) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace sonvirelle::testing
