#include "PerformanceComparison.h"

#include "CommonArea.h"
#include "StepReplay.h"
#include "TMainWindow.h"
#include "TPerfBank.h"
#include "ValueTables.h"

namespace sonvirelle {

PerformanceComparison::PerformanceComparison(TMainWindow& window) : Window(window) {}

void PerformanceComparison::Wire() {
    Window.AddCommand(QStringLiteral("Compare with the original"),
                      QKeySequence(Qt::CTRL | Qt::Key_K), [this] { Toggle(); });
    EditHistory& steps = Window.Steps();
    steps.OnBeforeStep = [this] { FollowEdits(); };
    steps.OnBeforeReplay = [this] {
        FollowEdits();
        if (ShowingOriginal()) {
            PutBackEdit(true);
        }
    };
}

bool PerformanceComparison::ShowingOriginal() const {
    return Window.State().Comparing.has_value();
}

void PerformanceComparison::Toggle() {
    FollowEdits();
    if (ShowingOriginal()) {
        PutBackEdit(true);
    } else {
        ShowOriginal();
    }
}

void PerformanceComparison::ShowOriginal() {
    EditorState& state = Window.State();
    // What was edited before is a step of its own, undone apart from what follows.
    Window.Steps().CloseGesture();
    TPerfBank& bank = state.ActiveBank();
    PerformanceRecord edit{};
    bank.CopyOut(state.ActPerf, edit);
    if (edit == state.UndoPerf) {
        Window.ShowStatus(QStringLiteral("Compare"), QStringLiteral("Nothing changed"));
        return;
    }
    state.Comparing = ComparedEdit{state.ActBank, state.ActPerf, edit};
    bank.CopyIn(state.ActPerf, state.UndoPerf);
    Window.Steps().RebaseSlot(state.ActBank, state.ActPerf, state.UndoPerf);
    SendDifferences(bank, state.ActPerf, edit, state.UndoPerf);
    Window.ReshowPerformance();
}

void PerformanceComparison::PutBackEdit(bool send) {
    EditorState& state = Window.State();
    const ComparedEdit compared = *state.Comparing;
    state.Comparing.reset();
    TPerfBank& bank = *state.BankEntry(compared.Bank).Bank;
    PerformanceRecord shown{};
    bank.CopyOut(compared.Slot, shown);
    bank.CopyIn(compared.Slot, compared.Edit);
    Window.Steps().RebaseSlot(compared.Bank, compared.Slot, compared.Edit);
    if (send) {
        SendDifferences(bank, compared.Slot, shown, compared.Edit);
        Window.ReshowPerformance();
    }
}

void PerformanceComparison::FollowEdits() {
    EditorState& state = Window.State();
    if (!state.Comparing) {
        return;
    }
    PerformanceRecord shown{};
    state.BankEntry(state.Comparing->Bank).Bank->CopyOut(state.Comparing->Slot, shown);
    if (shown == state.UndoPerf) {
        return;
    }
    // The next step runs from the edit to the changed original, so one undo brings the edit back.
    Window.Steps().RebaseSlot(state.Comparing->Bank, state.Comparing->Slot, state.Comparing->Edit);
    state.Comparing.reset();
    ShowCategoryLine();
}

void PerformanceComparison::BeforeSelect(int index) {
    FollowEdits();
    EditorState& state = Window.State();
    if (!state.Comparing) {
        return;
    }
    if (state.Comparing->Bank == state.ActBank && state.Comparing->Slot == index) {
        // The slot is selected again after it was given new contents (the undo button puts the
        // original back): what it holds is the edit now, one step from the old one.
        Window.Steps().RebaseSlot(state.Comparing->Bank, state.Comparing->Slot,
                                  state.Comparing->Edit);
        state.Comparing.reset();
        return;
    }
    // Another performance is going to the instrument: the edit only goes back into its slot.
    PutBackEdit(false);
}

void PerformanceComparison::ShowPerformance() {
    if (ShowingOriginal()) {
        Window.SetPerformanceLine(2, OriginalLine);
    }
}

void PerformanceComparison::ShowCategoryLine() {
    EditorState& state = Window.State();
    Window.SetPerformanceLine(
        2, TableEntry(Categories(), state.ActiveBank().GetCategory(state.ActPerf)));
}

} // namespace sonvirelle
