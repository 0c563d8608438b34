#pragma once

// The editing layer's heart: both banks, the performance and layer being edited, their voice
// caches and the marks of unsaved banks, with no widget in sight. Every change to a bank is
// announced, whoever made it (a control, an undo, a file, a receive, the command of a script),
// so that the window, the history, the session and the marks follow announcements instead of
// looking for changes.

#include "BankWorkspace.h"
#include "EditorState.h"
#include "ParameterCatalogue.h"

#include <QObject>
#include <QString>

#include <array>
#include <bitset>
#include <functional>

namespace sonvirelle {

class BankPrompts;
class MidiLink;

class EditorModel : public QObject {
    Q_OBJECT
public:
    // Both banks start as initial performances, named "Unnamed" and saved as they are.
    EditorModel(MidiLink* port, BankPrompts* prompts, QObject* parent = nullptr);
    ~EditorModel() override;

    EditorState& State() { return Editing; }
    const EditorState& State() const { return Editing; }
    VoiceLists& Voices() { return VoiceNames; }
    const VoiceLists& Voices() const { return VoiceNames; }

    // The voice names of a catalogue file; a missing or empty catalogue leaves them empty.
    void ReadVoiceCatalogue(const QString& catalogueFile);

    // Makes slot index of the active bank the one being edited: the first layer, the layer
    // caches read, the performance sent and its undo copy taken.
    void Select(int index);
    // The voice bank, voice and layer switch of a layer of the performance being edited.
    void ReadLayerCaches(int layer);
    void ReadAllLayerCaches();
    // Stores and sends the layer switches the on/off buttons last set, so that no layer stays
    // muted in the performance about to be left.
    void RestoreLayerSwitches();
    // The layer the layer controls edit, or all four at once.
    void SetEditLayer(int layer, bool allLayers);
    // Sends the performance being edited to the instrument's edit buffer.
    void SendEditedPerformance();

    // Bank 1 or 2 now belongs to fileName and holds what it holds; or came from nowhere.
    void SetFileName(int bankNo, const QString& fileName);
    void MarkSaved(int bankNo);
    void MarkNeverSaved(int bankNo);
    // The file name part, starred while the bank differs from its file.
    QString ShownName(int bankNo) const;

    // Compares both banks with their files again: after what was put into them, or into what
    // they were saved as, without a write the model saw.
    void CheckMarks();

    // Before a file is saved over: a copy may be kept (the owner's business).
    std::function<void(const std::string& fileName)> OnBeforeOverwrite;

signals:
    // One parameter of a slot was set (index: its layer, slot or knob; 0 for every layer).
    void ParameterChanged(int bankNo, int slot, sonvirelle::Param param, int index);
    // A slot's bytes changed, or every slot's (slot -1): a parameter, a name, a paste, a file,
    // a receive, an undo.
    void SlotsChanged(int bankNo, int slot);
    // Another performance is being edited (or the same one again, its contents replaced).
    void PerformanceSelected(int bankNo, int slot);
    // A bank's shown name or its unsaved mark changed.
    void MarksChanged();
    // Another layer, or all of them, is being edited.
    void EditLayerChanged();
    // A passing message for the status display.
    void Status(const QString& line1, const QString& line2);

private:
    void Announce(int bankNo, int slot, std::optional<Param> param, int index);
    // Which slots of a bank differ from its file: a knob step compares its one slot.
    void CompareSlot(int bankNo, int slot);
    void CompareBank(int bankNo);
    void RefreshMark(int bankNo);

    BankWorkspace Workspace;
    EditorState Editing;
    VoiceLists VoiceNames;
    struct Mark {
        QString FileName; // the file-name part of the bank's FileName
        std::bitset<BankSize> Differs;
        QString Shown;
    };
    std::array<Mark, 2> Marks;
    Mark& MarkOf(int bankNo) { return Marks[bankNo == 2 ? 1 : 0]; }
};

} // namespace sonvirelle
