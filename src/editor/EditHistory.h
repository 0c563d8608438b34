#pragma once

#include "History.h"
#include "StepRecorder.h"

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace sonvirelle {

class TMainWindow;

// The window's undo and redo. A gesture starts with a press of a mouse button, a turn of the
// wheel or a key on one of the window's controls, and ends when the next one starts: whatever
// the banks changed in between is one step, named after the control the gesture began on. An
// operation that ends by itself (a name typed, a drop, a bank received) closes its step with a
// name of its own. Undo and redo replay a step through the banks; the performance being edited
// follows on the instrument and on the controls, other slots on their list rows.
class EditHistory : public QObject {
    Q_OBJECT
public:
    explicit EditHistory(TMainWindow& window);
    ~EditHistory() override;

    // What the banks hold now is the start of the history (after creation or a restore).
    void Restart();
    // The same, with the steps of a restored session, `done` of them done.
    void Resume(std::vector<HistoryStep> steps, std::size_t done);
    // Closes the open gesture's step under `name`.
    void CommitStep(const QString& name);
    // Closes the open gesture's step under its own name unless a mouse button is still held.
    void Settle();
    // Closes the open gesture's step under its own name now.
    void CloseGesture();
    // The next step sees slot `slot` of bank 1 or 2 as having held `record`: what is put into a
    // slot outside the history, or taken back into it.
    void RebaseSlot(int bank, int slot, const PerformanceRecord& record);

    void Undo();
    void Redo();
    // The two actions with the window's shortcuts, named after their steps ("Undo Filter
    // cutoff-frequency"); PrepareActions first closes a finished gesture so that it shows.
    void PrepareActions();
    QAction& UndoAction() { return *UndoItem; }
    QAction& RedoAction() { return *RedoItem; }

    History& Steps() { return List; }
    // The banks changed through a step or its replay.
    std::function<void()> OnChanged;
    // Before the banks are compared for a step, and before an undo or redo replays one.
    std::function<void()> OnBeforeStep;
    std::function<void()> OnBeforeReplay;

    // The step name of a gesture that begins on a widget of the window.
    static QString GestureName(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BankPair Banks() const;
    void Begin(const QString& name);
    void Record(const QString& name);
    void Replay(bool undo);
    void RefreshActions();

    TMainWindow& Window;
    History List;
    StepRecorder Recorder;
    QString OpenName;
    QAction* UndoItem;
    QAction* RedoItem;
};

} // namespace sonvirelle
