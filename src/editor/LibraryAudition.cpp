#include "LibraryAudition.h"

#include "StepReplay.h"
#include "TMainWindow.h"
#include "TPerfBank.h"

#include <QApplication>
#include <QEvent>

namespace sonvirelle {

namespace {

bool EndsAudition(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: // Ctrl+Z and the other shortcuts
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

LibraryAudition::LibraryAudition(TMainWindow& window) : Window(window) {}

LibraryAudition::~LibraryAudition() {
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

bool LibraryAudition::Play(const PerformanceRecord& record, const QString& name) {
    if (!Window.isEnabled() || !Window.State().Active().Bank) {
        Window.ShowStatus(QStringLiteral("Audition"), QStringLiteral("Not while busy"));
        return false;
    }
    if (!Sounding) {
        // What the last gesture changed stays a step of its own.
        Window.Steps().Settle();
        PerformanceRecord edit{};
        Window.State().ActiveBank().CopyOut(Window.State().ActPerf, edit);
        Sounding = edit;
        qApp->installEventFilter(this);
    }
    SendInstead(record);
    Window.SetPerformanceLine(2, QStringLiteral("Audition: ") + name.trimmed());
    return true;
}

void LibraryAudition::Stop() {
    if (!Sounding) {
        return;
    }
    qApp->removeEventFilter(this);
    // A window that is closing or transferring sends nothing; the next selection or the end of
    // the transfer puts a whole performance on the instrument anyway.
    if (Window.isEnabled() && Window.State().Active().Bank) {
        PerformanceRecord edit{};
        Window.State().ActiveBank().CopyOut(Window.State().ActPerf, edit);
        SendInstead(edit);
        Window.ReshowPerformance();
    }
    Sounding.reset();
}

void LibraryAudition::SendInstead(const PerformanceRecord& record) {
    EditorState& state = Window.State();
    TPerfBank& bank = state.ActiveBank();
    PerformanceRecord edit{};
    bank.CopyOut(state.ActPerf, edit);
    // The bank sends from the slot: the record sits there only while it is sent.
    bank.CopyIn(state.ActPerf, record);
    SendDifferences(bank, state.ActPerf, *Sounding, record);
    bank.CopyIn(state.ActPerf, edit);
    Sounding = record;
}

bool LibraryAudition::eventFilter(QObject* watched, QEvent* event) {
    if (Sounding && EndsAudition(event->type()) && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == &Window || Window.isAncestorOf(widget)) {
            Stop();
            if (OnStopped) {
                OnStopped();
            }
        }
    }
    return false;
}

} // namespace sonvirelle
