#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <vector>

namespace sonvirelle {

// Carries out gestures one after the other from the event loop, in the order they came. Qt's
// input simulation lets the event loop run between two events of one gesture, where the next
// gesture's turn would come too early (the Return of a name typed before its letters); a gesture
// therefore waits for the one before it, unless that one waits for a dialog or popup list it
// opened, which the next gestures are meant to answer.
class GestureQueue : public QObject {
public:
    explicit GestureQueue(QObject* parent = nullptr) : QObject(parent) {}

    void Add(std::function<void()> gesture);
    // Every gesture has been carried out, or waits in the dialog or popup list it opened.
    bool Idle() const;

private:
    // What stood in front of the window when a gesture started.
    struct Running {
        QPointer<QWidget> Modal;
        QPointer<QWidget> Popup;
    };
    void RunWaiting();
    bool AnsweringTheRunningOne() const;

    std::deque<std::function<void()>> Waiting;
    std::vector<Running> Started;
};

} // namespace sonvirelle
