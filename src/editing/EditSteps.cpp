/*
 * Cuts the changes in both banks into undo steps. Writes the model announces restart a quiet
 * timer; when it runs out, or a gesture begins, commits or closes, Record compares the banks with
 * the recorder's last view and puts a difference into the history under a name. Undo and redo
 * close the open gesture first, then put a step's bytes back and take the result as the new
 * starting point.
 */
#include "EditSteps.h"

#include "EditorModel.h"
#include "StepReplay.h"
#include "TPerfBank.h"

namespace sonvirelle {

EditSteps::EditSteps(EditorModel& model, QObject* parent) : QObject(parent), Model(model) {
    connect(&Model, &EditorModel::SlotsChanged, this, [this] {
        if (!Replaying) {
            Quiet.Poke();
        }
    });
}

BankPair EditSteps::Banks() const {
    EditorState& state = Model.State();
    return {state.BankEntry(1).Bank.get(), state.BankEntry(2).Bank.get()};
}

void EditSteps::Restart() {
    List.Clear();
    OpenName.clear();
    Recorder.Rebase(Banks());
    emit Changed();
}

void EditSteps::Resume(std::vector<HistoryStep> steps, std::size_t done) {
    Restart();
    List.Load(std::move(steps), done);
    emit Changed();
}

void EditSteps::Begin(const QString& name) {
    // What changed so far belongs to the gesture before, so it is recorded before the name is
    // replaced.
    Record(OpenName);
    OpenName = name;
}

void EditSteps::CommitStep(const QString& name) {
    Record(name);
    OpenName.clear();
}

void EditSteps::Settle() {
    if (Holding) {
        return;
    }
    if (GestureHeld && GestureHeld()) {
        // Looked at again once the banks have been quiet for another moment.
        Quiet.Poke();
        return;
    }
    // OpenName stays, so a gesture that rests and then goes on gives another step of the same
    // name.
    Record(OpenName);
}

void EditSteps::CloseGesture() {
    Record(OpenName);
    OpenName.clear();
}

void EditSteps::RebaseSlot(int bank, int slot, const PerformanceRecord& record) {
    Recorder.RebaseSlot(bank, slot, record);
}

void EditSteps::Record(const QString& name) {
    if (OnBeforeStep) {
        // Called before the comparison, so whatever it writes to the banks still goes into this
        // step.
        OnBeforeStep();
    }
    if (!Recorder.Changed(Banks())) {
        return;
    }
    List.Record(
        Recorder.Take(Banks(), (name.isEmpty() ? QStringLiteral("Edit") : name).toStdString()));
    emit Changed();
}

std::optional<QString> EditSteps::Undo() {
    return Replay(true);
}

std::optional<QString> EditSteps::Redo() {
    return Replay(false);
}

std::optional<QString> EditSteps::Replay(bool undo) {
    if (OnBeforeReplay) {
        OnBeforeReplay();
    }
    // The gesture still open is a step of its own, so it is the first one undone.
    CloseGesture();
    const HistoryStep* step = undo ? List.Undo() : List.Redo();
    if (step == nullptr) {
        return std::nullopt;
    }
    EditorState& state = Model.State();
    Replaying = true;
    ReplayStep(*step, undo, {state.BankEntry(1).Bank.get(), state.BankEntry(2).Bank.get()},
               {state.ActBank, state.ActPerf});
    Replaying = false;
    // Without this the replayed bytes would look like a new change and be recorded as a step.
    Recorder.Rebase(Banks());
    bool editedChanged = false;
    for (const SlotChange& change : step->Changes) {
        editedChanged |= change.Bank == state.ActBank && change.Slot == state.ActPerf;
    }
    if (editedChanged) {
        Model.ReadAllLayerCaches();
        emit EditedReplaced();
    }
    emit Changed();
    return QString::fromStdString(step->Name);
}

} // namespace sonvirelle
