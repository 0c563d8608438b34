#include "QtTransferClock.h"

namespace sonvirelle {

QtTransferClock::QtTransferClock() {
    Timer.setSingleShot(true);
    Timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&Timer, &QTimer::timeout, [this] {
        // The callback may arm the clock again, replacing itself.
        const auto due = std::move(Due);
        Due = nullptr;
        if (due) {
            due();
        }
    });
}

void QtTransferClock::Arm(int ms, std::function<void()> due) {
    Due = std::move(due);
    Timer.start(ms);
}

void QtTransferClock::Cancel() {
    Timer.stop();
    Due = nullptr;
}

} // namespace sonvirelle
