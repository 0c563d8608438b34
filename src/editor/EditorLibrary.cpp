#include "EditorLibrary.h"

#include "BankLists.h"
#include "LibraryWindow.h"
#include "TMainWindow.h"
#include "TPerfBank.h"

#include <QLineEdit>

#include <numeric>

namespace sonvirelle {

EditorLibrary::EditorLibrary(TMainWindow& window, QString fileName)
    : Editor(window), FileName(std::move(fileName)), Hearing(window) {
    Hearing.OnStopped = [this] {
        if (View != nullptr) {
            View->AuditionStopped();
        }
    };
}

EditorLibrary::~EditorLibrary() {
    // The editor's banks may be gone: closing the window ends no audition.
    if (View != nullptr) {
        View->OnAuditionEnd = nullptr;
    }
    // The window waits for its import here, while the store it lists is still there.
    delete View;
}

bool EditorLibrary::Usable() {
    if (!OpenTried) {
        OpenTried = true;
        if (FileName.isEmpty()) {
            return false;
        }
        if (!Books.Open(FileName)) {
            Editor.UserPrompts().ShowError(
                QStringLiteral("The library %1 cannot be used: %2\n\nThe editor works on without "
                               "it; the file is left as it is.")
                    .arg(FileName, Books.Error()),
                QStringLiteral("Library"));
        }
    }
    return Books.IsOpen();
}

void EditorLibrary::RecordSlots(TPerfBank& bank, const std::vector<int>& slotNumbers,
                                const QString& place, SeenHow how) {
    if (slotNumbers.empty() || !Usable()) {
        return;
    }
    std::vector<Sighting> sightings;
    sightings.reserve(slotNumbers.size());
    for (const int slot : slotNumbers) {
        Sighting sighting;
        bank.CopyOut(slot, sighting.Record);
        sighting.Place = place;
        sighting.Slot = slot;
        sightings.push_back(sighting);
    }
    if (Books.Record(sightings, how) < 0 && View != nullptr) {
        View->ShowMessage(Books.Error());
    }
    if (View != nullptr && View->isVisible()) {
        View->Refresh();
    }
}

void EditorLibrary::RecordBank(TPerfBank& bank, const QString& place, SeenHow how) {
    std::vector<int> slotNumbers(BankSize);
    std::iota(slotNumbers.begin(), slotNumbers.end(), 0);
    RecordSlots(bank, slotNumbers, place, how);
}

void EditorLibrary::RecordPerformance(TPerfBank& bank, int slot, const QString& fileName,
                                      SeenHow how) {
    if (!Usable()) {
        return;
    }
    Sighting sighting;
    bank.CopyOut(slot, sighting.Record);
    sighting.Place = fileName;
    Books.Record(std::span(&sighting, 1), how);
}

void EditorLibrary::ShowWindow() {
    Usable();
    if (View == nullptr) {
        View = new LibraryWindow(Books, &Editor);
        View->OnLoad = [this](const LibraryEntry& entry) { Load(entry); };
        View->OnAudition = [this](const LibraryEntry& entry) {
            if (!Hearing.Play(entry.Record, entry.Name)) {
                View->AuditionStopped();
            }
        };
        View->OnAuditionEnd = [this] { Hearing.Stop(); };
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
    Hearing.Stop();
    // What the last gesture on the editor changed stays a step of its own.
    Editor.Steps().Settle();
    EditorState& state = Editor.State();
    state.ActiveBank().CopyIn(state.ActPerf, entry.Record);
    BankLists::RefreshRow(state.Active(), state.ActPerf);
    Editor.SelectPerformance(state.ActPerf);
    Editor.ShowPerformance();
    Editor.Steps().CommitStep(QStringLiteral("Library %1").arg(entry.Name));
}

void EditorLibrary::Drop(int bankNo, int slot, const std::vector<PerformanceRecord>& records) {
    Editor.Steps().Settle();
    EditorState& state = Editor.State();
    TPerfBankArray& target = state.BankEntry(bankNo);
    bool editedReplaced = false;
    for (std::size_t i = 0; i < records.size() && IsValidSlot(slot + static_cast<int>(i)); ++i) {
        const int into = slot + static_cast<int>(i);
        target.Bank->CopyIn(into, records[i]);
        BankLists::RefreshRow(target, into);
        editedReplaced = editedReplaced || (state.ActBank == bankNo && state.ActPerf == into);
    }
    if (editedReplaced) {
        Editor.SelectPerformance(state.ActPerf);
        Editor.ShowPerformance();
    }
    Editor.Steps().CommitStep(QStringLiteral("Drop from the library"));
}

} // namespace sonvirelle
