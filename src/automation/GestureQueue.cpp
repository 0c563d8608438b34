/*
 * Runs queued gestures from posted calls and keeps a stack of those under way, because a gesture
 * that runs the event loop can re-enter RunWaiting.
 */
#include "GestureQueue.h"

#include <QApplication>

namespace sonvirelle {

void GestureQueue::Add(std::function<void()> gesture) {
    Waiting.push_back(std::move(gesture));
    QMetaObject::invokeMethod(
        this, [this] { RunWaiting(); }, Qt::QueuedConnection);
}

bool GestureQueue::Idle() const {
    return Waiting.empty() && (Started.empty() || AnsweringTheRunningOne());
}

bool GestureQueue::AnsweringTheRunningOne() const {
    const Running& latest = Started.back();
    return QApplication::activeModalWidget() != latest.Modal ||
           QApplication::activePopupWidget() != latest.Popup;
}

void GestureQueue::RunWaiting() {
    if (!Started.empty() && !AnsweringTheRunningOne()) {
        // The running gesture takes the waiting ones on when it is done.
        return;
    }
    while (!Waiting.empty()) {
        // Taken off the queue before it runs, so a nested RunWaiting finds only later gestures.
        const std::function<void()> gesture = std::move(Waiting.front());
        Waiting.pop_front();
        Started.push_back({QApplication::activeModalWidget(), QApplication::activePopupWidget()});
        gesture();
        Started.pop_back();
        // Once the outer gesture's dialog has gone, the rest is left to that gesture's own loop.
        if (!Started.empty() && !AnsweringTheRunningOne()) {
            return;
        }
    }
}

} // namespace sonvirelle
