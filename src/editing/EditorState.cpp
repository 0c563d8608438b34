/*
 * Sets the editing state to its starting values, takes snapshots of a bank's slots as its saved
 * contents, and finds voice banks by key.
 */
#include "EditorState.h"

#include "TPerfBank.h"
#include "VoiceCatalogue.h"

namespace sonvirelle {

void EditorState::ResetEditing() {
    // The active bank and slot, the undo copy and a running comparison are not touched.
    ActReverbType = 1;
    ActChorusType = 1;
    ActVariType = 13;
    VariKnobsKept = false;
    ActLayer = 1;
    AllLayersEdit = false;
    LayerBankIndex.fill(0);
    LayerPatch.fill(0);
    LayerOnSaved.fill(1);
}

BankContents TPerfBankArray::Contents() const {
    BankContents contents{};
    for (int slot = 0; slot < BankSize; ++slot) {
        Bank->CopyOut(slot, contents[static_cast<std::size_t>(slot)]);
    }
    return contents;
}

void TPerfBankArray::MarkSaved() {
    SavedContents = std::make_shared<const BankContents>(Contents());
}

int VoiceLists::VoiceBankIndex(int msb, int lsb) const {
    const QString key =
        QString::fromStdString(ThreeDigits(msb)) + u'-' + QString::fromStdString(ThreeDigits(lsb));
    const qsizetype found = VoiceBankKeys.indexOf(key);
    // The 0 for an unlisted bank is also the position of the first one, so callers cannot tell
    // them apart.
    return found < 0 ? 0 : static_cast<int>(found);
}

} // namespace sonvirelle
