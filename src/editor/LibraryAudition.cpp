#include "LibraryAudition.h"

#include "AreaContext.h"
#include "StepReplay.h"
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

LibraryAudition::LibraryAudition(AreaContext& editor) : Editor(editor) {}

LibraryAudition::~LibraryAudition() {
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

bool LibraryAudition::Play(const PerformanceRecord& record, const QString& name) {
    if (!Editor.View.InputEnabled() || !Editor.Model.State().Active().Bank) {
        Editor.View.ShowStatus(QStringLiteral("Audition"), QStringLiteral("Not while busy"));
        return false;
    }
    if (!Sounding) {
        // What the last gesture changed stays a step of its own.
        Editor.Steps().Settle();
        PerformanceRecord edit{};
        Editor.Model.State().ActiveBank().CopyOut(Editor.Model.State().ActPerf, edit);
        Sounding = edit;
        qApp->installEventFilter(this);
    }
    SendInstead(record);
    Editor.View.SetPerformanceLine(2, QStringLiteral("Audition: ") + name.trimmed());
    return true;
}

void LibraryAudition::Stop() {
    if (!Sounding) {
        return;
    }
    qApp->removeEventFilter(this);
    // A window that is closing or transferring sends nothing; the next selection or the end of
    // the transfer puts a whole performance on the instrument anyway.
    if (Editor.View.InputEnabled() && Editor.Model.State().Active().Bank) {
        PerformanceRecord edit{};
        Editor.Model.State().ActiveBank().CopyOut(Editor.Model.State().ActPerf, edit);
        SendInstead(edit);
        Editor.View.ReshowPerformance();
    }
    Sounding.reset();
}

void LibraryAudition::SendInstead(const PerformanceRecord& record) {
    EditorState& state = Editor.Model.State();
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
        if (widget == &Editor.View.Widget() || Editor.View.Widget().isAncestorOf(widget)) {
            Stop();
            if (OnStopped) {
                OnStopped();
            }
        }
    }
    return false;
}

} // namespace sonvirelle
