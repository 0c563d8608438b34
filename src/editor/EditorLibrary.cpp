/*
 * Connects the library window with the recorder that fills the store and with the bank being
 * edited. Recording calls are passed straight to the recorder, whose signal then refreshes the
 * window. The window is created when first shown and reports back through callbacks for loading,
 * hearing and set lists. Load and Drop copy records into bank slots, and each closes the gesture
 * before it and commits its own history step.
 */
#include "EditorLibrary.h"

#include "AreaContext.h"
#include "EditHistory.h"
#include "EditorModel.h"
#include "EditorView.h"
#include "LibraryRecorder.h"
#include "LibraryWindow.h"
#include "TPerfBank.h"

#include <QLineEdit>

namespace sonvirelle {

EditorLibrary::EditorLibrary(AreaContext& context, LibraryRecorder& recorder)
    : Editor(context), Recorder(recorder), Hearing(context) {
    Hearing.OnStopped = [this] {
        if (View != nullptr) {
            View->AuditionStopped();
        }
    };
    // This class is no QObject, so nothing would cut the connection when it is destroyed. The
    // handle is kept for the destructor, since the lambda holds a pointer to this object.
    RecordedConnection =
        QObject::connect(&Recorder, &LibraryRecorder::Recorded, &Editor.View.Widget(),
                         [this](const QString& problem) { Recorded(problem); });
}

EditorLibrary::~EditorLibrary() {
    QObject::disconnect(RecordedConnection);
    // The editor's banks may be gone: closing the window ends no audition.
    if (View != nullptr) {
        View->OnAuditionEnd = nullptr;
    }
    // The window waits for its import here, while the store it lists is still there.
    delete View;
}

LibraryStore& EditorLibrary::Store() {
    return Recorder.Store();
}

bool EditorLibrary::Usable() {
    return Recorder.Usable();
}

void EditorLibrary::RecordSlots(TPerfBank& bank, const std::vector<int>& slotNumbers,
                                const QString& place, SeenHow how) {
    Recorder.RecordSlots(bank, slotNumbers, place, how);
}

void EditorLibrary::RecordBank(TPerfBank& bank, const QString& place, SeenHow how) {
    Recorder.RecordBank(bank, place, how);
}

void EditorLibrary::RecordPerformance(TPerfBank& bank, int slot, const QString& fileName,
                                      SeenHow how) {
    Recorder.RecordPerformance(bank, slot, fileName, how);
}

void EditorLibrary::Recorded(const QString& problem) {
    if (View == nullptr) {
        return;
    }
    // A problem is passed on even while the window is hidden, but the list is not refreshed then:
    // ShowWindow does that when the window is opened again.
    if (!problem.isEmpty()) {
        View->ShowMessage(problem);
    }
    if (View->isVisible()) {
        View->Refresh();
    }
}

void EditorLibrary::ShowWindow() {
    // Called for its effect of opening the store before the window is built on it. The result is
    // not needed here, because the window is shown either way.
    Recorder.Usable();
    if (View == nullptr) {
        View = new LibraryWindow(Recorder.Store(), &Editor.View.Widget());
        View->OnLoad = [this](const LibraryEntry& entry) { Load(entry); };
        View->OnAudition = [this](const LibraryEntry& entry) {
            if (!Hearing.Play(entry.Record, entry.Name)) {
                // When the audition cannot start, the window is told that it has stopped, the same
                // notice it gets when one ends.
                View->AuditionStopped();
            }
        };
        View->OnAuditionEnd = [this] { Hearing.Stop(); };
        View->SetLists().OnPlay = [this](qint64 setList) {
            // Checked at the time of the click, so the callback may be assigned after the window
            // has been created, or not at all.
            if (OnPlaySetList) {
                OnPlaySetList(setList);
            }
        };
    } else {
        View->Refresh();
    }
    View->show();
    View->raise();
    View->activateWindow();
    View->SearchField().setFocus();
}

void EditorLibrary::AbandonImport() {
    if (View != nullptr) {
        View->AbandonImport();
    }
}

void EditorLibrary::Load(const LibraryEntry& entry) {
    // An audition is ended before the slot is overwritten, so that the entry loaded is what
    // remains as the edit.
    Hearing.Stop();
    // What the last gesture on the editor changed stays a step of its own.
    Editor.Steps().Settle();
    EditorState& state = Editor.Model.State();
    state.ActiveBank().CopyIn(state.ActPerf, entry.Record);
    // The slot number is unchanged but its contents are new, so the slot is selected again and the
    // controls are redrawn before the step is committed.
    Editor.View.SelectPerformance(state.ActPerf);
    Editor.View.ShowPerformance();
    Editor.Steps().CommitStep(QStringLiteral("Library %1").arg(entry.Name));
}

void EditorLibrary::Drop(int bankNo, int slot, const std::vector<PerformanceRecord>& records) {
    Editor.Steps().Settle();
    EditorState& state = Editor.Model.State();
    TPerfBankArray& target = state.BankEntry(bankNo);
    bool editedReplaced = false;
    // Stops at the first slot number that is not valid, so records that would run past the end of
    // the bank are left out.
    for (std::size_t i = 0; i < records.size() && IsValidSlot(slot + static_cast<int>(i)); ++i) {
        const int into = slot + static_cast<int>(i);
        target.Bank->CopyIn(into, records[i]);
        // True once one of the records lands on the slot being edited. With three records dropped
        // from slot 10 they go to 10, 11 and 12, and an edited slot 11 of the same bank sets it.
        // The slot is then selected once after the loop; otherwise the editor's controls are left
        // alone.
        editedReplaced = editedReplaced || (state.ActBank == bankNo && state.ActPerf == into);
    }
    if (editedReplaced) {
        Editor.View.SelectPerformance(state.ActPerf);
        Editor.View.ShowPerformance();
    }
    Editor.Steps().CommitStep(QStringLiteral("Drop from the library"));
}

} // namespace sonvirelle
