#pragma once

#include "PerformanceRecord.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace sonvirelle {

class TPerfBank;

// One of the editor's two banks, the file it belongs to and what that file holds.
struct TPerfBankArray {
    std::unique_ptr<TPerfBank> Bank;
    QString FileName = QStringLiteral("Unnamed");
    // What the bank held when it was last loaded from or saved to its file (a new bank counts
    // as saved as it is); none when it came from elsewhere and was never saved.
    std::shared_ptr<const BankContents> SavedContents;

    BankContents Contents() const;
    // The bank now holds what its file holds.
    void MarkSaved();
    void MarkNeverSaved() { SavedContents.reset(); }
};

// The voice names of the catalogue as the oscillator display and its popups use them.
struct VoiceLists {
    QStringList VoiceBankNames;
    QStringList VoiceBankKeys;
    std::vector<QStringList> VoicePatchLists; // one 128-entry list per key, same order
    QStringList CurVoicePatches;

    // The position of the voice bank with bank select msb and lsb in VoiceBankKeys; 0 for a
    // bank the catalogue does not list.
    int VoiceBankIndex(int msb, int lsb) const;
};

// The edit put aside while the performance it was made from is shown in its place.
struct ComparedEdit {
    int Bank = 1;
    int Slot = 0;
    PerformanceRecord Edit{};
};

// What every handler of the window reads and writes: which bank, performance and layer are
// being edited, the effect types shown, the undo copy and the per-layer voice caches.
struct EditorState {
    static constexpr int LayerCount = 4;

    int ActBank = 1; // 1 = bank A, 2 = bank B
    int ActPerf = 0;
    int ActLayer = 1;
    bool AllLayersEdit = false;
    int ActReverbType = 1;
    int ActChorusType = 1;
    int ActVariType = 13;
    bool VariKnobsKept = false;
    std::array<int, 6> KeptVariKnobs{0, 0, 0, 0, 0, 0}; // variation knobs 1..5 and 10
    PerformanceRecord UndoPerf{};
    // Set while the slot being edited holds UndoPerf for comparing, with the edit it replaced.
    std::optional<ComparedEdit> Comparing;
    QString LastDir;
    std::array<TPerfBankArray, 2> Banks;
    std::array<int, LayerCount> LayerBankIndex{0, 0, 0, 0};
    std::array<int, LayerCount> LayerPatch{0, 0, 0, 0};
    std::array<int, LayerCount> LayerOnSaved{1, 1, 1, 1};

    // Banks entry 1 or 2.
    TPerfBankArray& BankEntry(int bankNo) { return Banks[bankNo == 2 ? 1 : 0]; }
    const TPerfBankArray& BankEntry(int bankNo) const { return Banks[bankNo == 2 ? 1 : 0]; }
    TPerfBankArray& Active() { return BankEntry(ActBank); }
    TPerfBank& ActiveBank() { return *Active().Bank; }

    // The state a window starts with, and after creation.
    void ResetEditing();
};

} // namespace sonvirelle
