#include "Compare.h"

#include "EditSteps.h"
#include "EditorModel.h"
#include "StepReplay.h"
#include "TPerfBank.h"

namespace sonvirelle {

bool Compare::ShowingOriginal() const {
    return Model.State().Comparing.has_value();
}

bool Compare::ShowOriginal() {
    EditorState& state = Model.State();
    // What was edited before is a step of its own, undone apart from what follows.
    Steps.CloseGesture();
    TPerfBank& bank = state.ActiveBank();
    PerformanceRecord edit{};
    bank.CopyOut(state.ActPerf, edit);
    if (edit == state.UndoPerf) {
        return false;
    }
    state.Comparing = ComparedEdit{state.ActBank, state.ActPerf, edit};
    bank.CopyIn(state.ActPerf, state.UndoPerf);
    Steps.RebaseSlot(state.ActBank, state.ActPerf, state.UndoPerf);
    SendDifferences(bank, state.ActPerf, edit, state.UndoPerf);
    Model.ReadAllLayerCaches();
    return true;
}

void Compare::PutBackEdit(bool send) {
    EditorState& state = Model.State();
    const ComparedEdit compared = *state.Comparing;
    state.Comparing.reset();
    TPerfBank& bank = *state.BankEntry(compared.Bank).Bank;
    PerformanceRecord shown{};
    bank.CopyOut(compared.Slot, shown);
    bank.CopyIn(compared.Slot, compared.Edit);
    Steps.RebaseSlot(compared.Bank, compared.Slot, compared.Edit);
    if (send) {
        SendDifferences(bank, compared.Slot, shown, compared.Edit);
        Model.ReadAllLayerCaches();
    }
}

bool Compare::FollowEdits() {
    EditorState& state = Model.State();
    if (!state.Comparing) {
        return false;
    }
    PerformanceRecord shown{};
    state.BankEntry(state.Comparing->Bank).Bank->CopyOut(state.Comparing->Slot, shown);
    if (shown == state.UndoPerf) {
        return false;
    }
    // The next step runs from the edit to the changed original, so one undo brings the edit back.
    Steps.RebaseSlot(state.Comparing->Bank, state.Comparing->Slot, state.Comparing->Edit);
    state.Comparing.reset();
    return true;
}

void Compare::BeforeSelect(int index) {
    FollowEdits();
    EditorState& state = Model.State();
    if (!state.Comparing) {
        return;
    }
    if (state.Comparing->Bank == state.ActBank && state.Comparing->Slot == index) {
        // The slot is selected again after it was given new contents (the undo button puts the
        // original back): what it holds is the edit now, one step from the old one.
        Steps.RebaseSlot(state.Comparing->Bank, state.Comparing->Slot, state.Comparing->Edit);
        state.Comparing.reset();
        return;
    }
    // Another performance is going to the instrument: the edit only goes back into its slot.
    PutBackEdit(false);
}

} // namespace sonvirelle
