#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace sonvirelle {

// Calls back once things have been quiet for a while: Poke() at every change, cheap enough for
// each step of a knob drag (it notes the time; the timer is set again only when it runs out).
class QuietTimer : public QObject {
public:
    QuietTimer(int quietMs, std::function<void()> whenQuiet)
        : QuietMs(quietMs), Callback(std::move(whenQuiet)) {
        Timer.setSingleShot(true);
        connect(&Timer, &QTimer::timeout, this, [this] { Check(); });
    }

    void Poke() {
        SinceLast.start();
        if (!Timer.isActive()) {
            Timer.start(QuietMs);
        }
    }
    void Stop() { Timer.stop(); }

private:
    void Check() {
        const qint64 quiet = SinceLast.elapsed();
        if (quiet < QuietMs) {
            Timer.start(static_cast<int>(QuietMs - quiet));
            return;
        }
        Callback();
    }

    int QuietMs;
    std::function<void()> Callback;
    QTimer Timer;
    QElapsedTimer SinceLast;
};

} // namespace sonvirelle
