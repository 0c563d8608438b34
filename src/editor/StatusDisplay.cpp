/*
 * Lends the two display lines to messages and gives them back, steered by two flags. StatusOn
 * means that a message covers the lines and that the covered text is in SavedLine1 and SavedLine2.
 * ResultOn is set only on top of StatusOn and blocks both overwriting by passing messages and the
 * timed return. Show starts the timer, ShowResult stops it, and TimeOut restores the text, at the
 * timer's end or through ClearResult.
 */
#include "StatusDisplay.h"

#include "TVurxLCD.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace sonvirelle {

StatusDisplay::StatusDisplay(QWidget& window, TVurxLCD& display)
    : Window(window), Display(display) {
    Timer.setSingleShot(true);
    Timer.setInterval(TimeoutMs);
    connect(&Timer, &QTimer::timeout, this, [this] { TimeOut(); });
}

StatusDisplay::~StatusDisplay() {
    if (ResultOn && qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

void StatusDisplay::Show(const QString& line1, const QString& line2) {
    Timer.stop();
    if (ResultOn) {
        // The time-out still runs: it gives the window back after a transfer's last message.
        Timer.start();
        return;
    }
    // Only the first of several overlapping messages saves the lines; otherwise a second one would
    // save the first message as the text to put back.
    if (!StatusOn) {
        SavedLine1 = Display.Text().value(0);
        SavedLine2 = Display.Text().value(1);
    }
    StatusOn = true;
    Display.SetText({line1, line2});
    Timer.start();
}

void StatusDisplay::ShowResult(const QString& line1, const QString& line2) {
    Show(line1, line2);
    if (ResultOn) {
        Display.SetText({line1, line2});
    }
    Timer.stop();
    if (!std::exchange(ResultOn, true)) {
        qApp->installEventFilter(this);
    }
    ResultLine1 = line1;
}

void StatusDisplay::ClearResult() {
    if (!std::exchange(ResultOn, false)) {
        return;
    }
    qApp->removeEventFilter(this);
    ResultLine1.clear();
    if (OnResultCleared) {
        OnResultCleared();
    }
    // ResultOn is already false here, so TimeOut puts the saved lines back and then calls OnEnded.
    TimeOut();
}

bool StatusDisplay::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        if (watched == &Window || (watched->isWidgetType() &&
                                   Window.isAncestorOf(static_cast<const QWidget*>(watched)))) {
            ClearResult();
        }
        break;
    default:
        break;
    }
    // Returning false lets the press, key or wheel still do its usual work on the window.
    return false;
}

void StatusDisplay::SetLine(int line, const QString& text) {
    if (!StatusOn) {
        Display.SetLine(line, text);
    } else if (line == 1) {
        SavedLine1 = text;
    } else {
        SavedLine2 = text;
    }
}

void StatusDisplay::SetLines(const QString& line1, const QString& line2) {
    if (!ResultOn) {
        Display.SetText({line1, line2});
    }
    // The lines replace a message on the display, and are what the message's end puts back.
    if (StatusOn) {
        SavedLine1 = line1;
        SavedLine2 = line2;
    }
}

void StatusDisplay::TimeOut() {
    Timer.stop();
    if (StatusOn && !ResultOn) {
        Display.SetText({SavedLine1, SavedLine2});
        StatusOn = false;
    }
    if (OnEnded) {
        OnEnded();
    }
}

} // namespace sonvirelle
