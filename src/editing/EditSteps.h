#pragma once

// The undo history of both banks. Whatever the banks change between two gestures is one step:
// a gesture is begun by the window (a press, a wheel turn, a key on a control) and named after
// its control; changes that come without one (an incoming controller, a script) are a step of
// their own once the banks have been quiet for a moment. An operation that ends by itself (a name
// typed, a drop, a bank received) closes its step with a name of its own. Undo and redo put a
// step's bytes back into the banks, and the instrument follows the performance being edited.

#include "History.h"
#include "QuietTimer.h"
#include "StepRecorder.h"

#include <QObject>
#include <QString>

#include <functional>

namespace sonvirelle {

class EditorModel;

class EditSteps : public QObject {
    Q_OBJECT
public:
    // How long the banks stay quiet before the changes since the last step become one.
    static constexpr int QuietMs = 500;

    explicit EditSteps(EditorModel& model, QObject* parent = nullptr);

    // What the banks hold now is the start of the history (after creation or a restore).
    void Restart();
    // The same, with the steps of a restored session, `done` of them done.
    void Resume(std::vector<HistoryStep> steps, std::size_t done);
    // Closes the open gesture's step and opens one named `name`.
    void Begin(const QString& name);
    // Closes the open gesture's step under `name`.
    void CommitStep(const QString& name);
    // Closes the open gesture's step under its own name unless a gesture is still held.
    void Settle();
    // Closes the open gesture's step under its own name now.
    void CloseGesture();
    // The next step sees slot `slot` of bank 1 or 2 as having held `record`: what is put into a
    // slot outside the history, or taken back into it.
    void RebaseSlot(int bank, int slot, const PerformanceRecord& record);
    // No step closes while held (a long receive is one step).
    void Hold(bool held) { Holding = held; }

    // Puts the last step back, or takes it again; the name of the step replayed, or nothing.
    std::optional<QString> Undo();
    std::optional<QString> Redo();

    History& Steps() { return List; }
    const History& Steps() const { return List; }

    // Whether a gesture is still under way (a mouse button held); the window tells.
    std::function<bool()> GestureHeld;
    // Before the banks are compared for a step, and before an undo or redo replays one.
    std::function<void()> OnBeforeStep;
    std::function<void()> OnBeforeReplay;

signals:
    // A step was recorded, undone or redone.
    void Changed();
    // The performance being edited was replaced by an undo or a redo.
    void EditedReplaced();

private:
    BankPair Banks() const;
    void Record(const QString& name);
    std::optional<QString> Replay(bool undo);

    EditorModel& Model;
    History List;
    StepRecorder Recorder;
    QString OpenName;
    QuietTimer Quiet{QuietMs, [this] { Settle(); }};
    bool Holding = false;
    bool Replaying = false;
};

} // namespace sonvirelle
