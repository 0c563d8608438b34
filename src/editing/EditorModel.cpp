/*
 * Owns both banks and turns their write callbacks into signals. Each write a bank reports goes
 * through Announce, which compares the slot or the whole bank with the saved contents, emits the
 * signals and then refreshes the bank's shown name. Selecting a performance moves the edit
 * position, fills the per-layer caches from the bank, sends the performance and keeps a copy of
 * it. The methods work on the active bank and slot, so the order in which these are changed and
 * read matters.
 */
#include "EditorModel.h"

#include "IniFile.h"
#include "TPerfBank.h"
#include "VoiceCatalogue.h"

#include <QFileInfo>

namespace sonvirelle {

namespace {

QStringList ToQt(const std::vector<std::string>& list) {
    QStringList result;
    result.reserve(static_cast<qsizetype>(list.size()));
    for (const std::string& entry : list) {
        result.append(QString::fromStdString(entry));
    }
    return result;
}

} // namespace

EditorModel::EditorModel(MidiLink* port, BankPrompts* prompts, QObject* parent) : QObject(parent) {
    for (int bankNo : {1, 2}) {
        TPerfBankArray& entry = Editing.BankEntry(bankNo);
        entry.Bank = std::make_unique<TPerfBank>(port, Workspace, prompts);
        entry.Bank->OnStatus = [this](TPerfBank&, const std::string& line1,
                                      const std::string& line2) {
            emit Status(QString::fromStdString(line1), QString::fromStdString(line2));
        };
        entry.Bank->OnBeforeOverwrite = [this](const std::string& fileName) {
            // Looked up at each call, so the owner can set or replace the handler after the banks
            // are made.
            if (OnBeforeOverwrite) {
                OnBeforeOverwrite(fileName);
            }
        };
        entry.Bank->OnWritten = [this, bankNo](int slot, std::optional<Param> param, int index) {
            Announce(bankNo, slot, param, index);
        };
        entry.FileName = QStringLiteral("Unnamed");
        entry.MarkSaved();
        // A new bank has nothing to lose: no mark.
        MarkOf(bankNo).FileName = entry.FileName;
        MarkOf(bankNo).Shown = entry.FileName;
    }
}

EditorModel::~EditorModel() {
    // Members are destroyed in reverse order, the marks before the banks. A write reported while a
    // bank goes away would reach marks that no longer exist.
    for (TPerfBankArray& entry : Editing.Banks) {
        entry.Bank->OnWritten = nullptr;
    }
}

void EditorModel::ReadVoiceCatalogue(const QString& catalogueFile) {
    std::optional<IniFile> profile = IniFile::Load(catalogueFile.toStdString());
    // A file that cannot be loaded is treated as an empty profile, so the rest runs the same way
    // without a special case.
    const VoiceCatalogue catalogue(profile ? std::move(*profile) : IniFile::Parse({}));
    std::vector<std::string> list;
    catalogue.ReadVoiceBanks(true, list);
    VoiceNames.VoiceBankNames = ToQt(list);
    catalogue.ReadVoiceBanks(false, list);
    VoiceNames.VoiceBankKeys = ToQt(list);
    VoiceNames.VoicePatchLists.clear();
    for (const QString& key : VoiceNames.VoiceBankKeys) {
        catalogue.ReadVoicePatches(key.toStdString(), list);
        VoiceNames.VoicePatchLists.push_back(ToQt(list));
    }
    // A catalogue without voice banks leaves the oscillator display empty.
    VoiceNames.CurVoicePatches =
        VoiceNames.VoicePatchLists.empty() ? QStringList() : VoiceNames.VoicePatchLists.front();
}

void EditorModel::Select(int index) {
    TPerfBank& bank = Editing.ActiveBank();
    // The index is not checked here. It must be set before the caches are read, since they are
    // read from ActPerf; the signal comes last, when caches and undo copy already fit the new
    // slot.
    Editing.ActPerf = index;
    Editing.ActLayer = 1;
    Editing.AllLayersEdit = false;
    ReadAllLayerCaches();
    bank.SendPerformance(index, 0, 0, 0);
    bank.CopyOut(index, Editing.UndoPerf);
    emit PerformanceSelected(Editing.ActBank, index);
}

void EditorModel::ReadLayerCaches(int layer) {
    TPerfBank& bank = Editing.ActiveBank();
    const int code = bank.GetVoiceBank(Editing.ActPerf, layer);
    const auto slot = static_cast<std::size_t>(layer - 1);
    // The code is MSB * 128 + LSB: 8193 gives 64 and 1, looked up as key "064-001".
    Editing.LayerBankIndex[slot] = VoiceNames.VoiceBankIndex(code / 128, code % 128);
    Editing.LayerPatch[slot] = bank.GetVoiceNumber(Editing.ActPerf, layer);
    Editing.LayerOnSaved[slot] = bank.GetLayerSwitch(Editing.ActPerf, layer);
}

void EditorModel::ReadAllLayerCaches() {
    for (int layer = 1; layer <= EditorState::LayerCount; ++layer) {
        ReadLayerCaches(layer);
    }
}

void EditorModel::RestoreLayerSwitches() {
    for (int layer = 1; layer <= EditorState::LayerCount; ++layer) {
        // Writes to the slot that is current now, so it has to run before Select, which moves
        // ActPerf and reads LayerOnSaved anew from the new slot.
        Editing.ActiveBank().SetLayerSwitch(
            Editing.ActPerf, layer, Editing.LayerOnSaved[static_cast<std::size_t>(layer - 1)]);
    }
}

void EditorModel::SetEditLayer(int layer, bool allLayers) {
    if (layer == Editing.ActLayer && allLayers == Editing.AllLayersEdit) {
        return;
    }
    Editing.ActLayer = layer;
    Editing.AllLayersEdit = allLayers;
    emit EditLayerChanged();
}

void EditorModel::SendEditedPerformance() {
    Editing.ActiveBank().SendPerformance(Editing.ActPerf, 0, 0, 0);
}

void EditorModel::SetFileName(int bankNo, const QString& fileName) {
    // The entry keeps the full name, the mark only its last part. The saved contents are left
    // alone, so a star stays until MarkSaved.
    Editing.BankEntry(bankNo).FileName = fileName;
    MarkOf(bankNo).FileName = QFileInfo(fileName).fileName();
    RefreshMark(bankNo);
}

void EditorModel::MarkSaved(int bankNo) {
    Editing.BankEntry(bankNo).MarkSaved();
    // The snapshot was taken from the bank just now, so no slot can differ and no comparison is
    // needed.
    MarkOf(bankNo).Differs.reset();
    RefreshMark(bankNo);
}

void EditorModel::MarkNeverSaved(int bankNo) {
    Editing.BankEntry(bankNo).MarkNeverSaved();
    RefreshMark(bankNo);
}

QString EditorModel::ShownName(int bankNo) const {
    return Marks[bankNo == 2 ? 1 : 0].Shown;
}

void EditorModel::Announce(int bankNo, int slot, std::optional<Param> param, int index) {
    // The comparison comes before the signals, the shown name after them: a listener to
    // SlotsChanged that asks for ShownName may still get the text from before this write.
    if (slot == TPerfBank::AllSlots) {
        CompareBank(bankNo);
    } else {
        CompareSlot(bankNo, slot);
    }
    if (param) {
        emit ParameterChanged(bankNo, slot, *param, index);
    }
    emit SlotsChanged(bankNo, slot);
    RefreshMark(bankNo);
}

void EditorModel::CompareSlot(int bankNo, int slot) {
    const TPerfBankArray& entry = Editing.BankEntry(bankNo);
    if (!entry.SavedContents || !IsValidSlot(slot)) {
        // Without saved contents there is nothing to compare with; RefreshMark stars such a bank
        // whatever the bits say.
        return;
    }
    PerformanceRecord now{};
    entry.Bank->CopyOut(slot, now);
    const auto index = static_cast<std::size_t>(slot);
    // The whole record is compared, so a value turned away and back again clears the slot's bit.
    MarkOf(bankNo).Differs[index] = now != (*entry.SavedContents)[index];
}

void EditorModel::CompareBank(int bankNo) {
    for (int slot = 0; slot < BankSize; ++slot) {
        CompareSlot(bankNo, slot);
    }
}

void EditorModel::RefreshMark(int bankNo) {
    Mark& mark = MarkOf(bankNo);
    const bool unsaved = !Editing.BankEntry(bankNo).SavedContents || mark.Differs.any();
    QString shown = unsaved ? mark.FileName + u'*' : mark.FileName;
    // Only a change of the text is announced: a sweep of a knob in a saved bank emits MarksChanged
    // at its first difference, not at each move.
    if (shown != mark.Shown) {
        mark.Shown = std::move(shown);
        emit MarksChanged();
    }
}

void EditorModel::CheckMarks() {
    for (int bankNo : {1, 2}) {
        MarkOf(bankNo).FileName = QFileInfo(Editing.BankEntry(bankNo).FileName).fileName();
        CompareBank(bankNo);
        RefreshMark(bankNo);
    }
}

} // namespace sonvirelle
