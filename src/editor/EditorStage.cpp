/*
 * Connects live playing from a set list to the editor: a SetListPlayer works on the editor's model
 * and MIDI port, and a full-screen StageView shows it. Play reads the set list from the library
 * and starts the player, and Open then brings up the view, which is made on first use and kept
 * hidden after Leave. AddPlayingLive joins this to the controller commands, whose steps reach the
 * view through TakeStep.
 */
#include "EditorStage.h"

#include "AreaContext.h"
#include "ControllerCommands.h"
#include "DataPaths.h"
#include "LibraryWindow.h"
#include "StageView.h"
#include "TVurxMidiPort.h"

#include <QKeySequence>

namespace sonvirelle {

EditorStage::EditorStage(AreaContext& editor, EditSteps& steps, QObject* parent)
    : QObject(parent), Editor(editor), Playing(editor.Model, steps, editor.Link.Port()) {
    Playing.Busy = [this] { return !Editor.View.InputEnabled(); };
    Playing.SelectEdited = [this](int slot) {
        // The audition ends before the slot is selected and sent, so it does not run on over the
        // new performance. ShowPerformance comes last because it shows what SelectPerformance
        // chose.
        Editor.Library().Audition().Stop();
        Editor.View.SelectPerformance(slot);
        Editor.View.ShowPerformance();
    };
    connect(&Playing, &SetListPlayer::Status, this,
            [this](const QString& line1, const QString& line2) {
                Editor.View.ShowStatus(line1, line2);
            });
    Editor.Library().OnPlaySetList = [this](qint64 setList) { Play(setList); };
    Editor.View.AddCommand(QStringLiteral("Stage view"), QKeySequence(Qt::Key_F11),
                           [this] { Show(); });
}

EditorStage::~EditorStage() {
    // The view has no parent to delete it. It goes here, while Playing, which it was given, still
    // exists.
    delete Stage;
}

bool EditorStage::Play(qint64 setList) {
    const std::optional<SetList> list =
        Editor.Library().Usable() ? Editor.Library().Store().ReadSetList(setList) : std::nullopt;
    if (!list) {
        Editor.Prompts.ShowError(QStringLiteral("The set list is not in the library (any more)."),
                                 QStringLiteral("Stage view"));
        return false;
    }
    if (!Playing.Start(*list)) {
        Editor.Prompts.ShowError(
            QStringLiteral("\"%1\" holds no performance to play yet: drag some from the "
                           "library's list onto it.")
                .arg(list->Name),
            QStringLiteral("Stage view"));
        return false;
    }
    // Remembered after a successful start, so a missing or empty list does not replace the last
    // one played.
    Editor.Prefs.StageSetList = setList;
    Open();
    return true;
}

void EditorStage::Show() {
    if (Playing.Position() >= 0) {
        Open();
        return;
    }
    // Zero means that no set list is remembered. A failed Play has shown its error by now, and the
    // library window then offers another choice.
    if (Editor.Prefs.StageSetList == 0 || !Play(Editor.Prefs.StageSetList)) {
        Editor.Library().ShowWindow();
        Editor.View.ShowStatus(QStringLiteral("Choose a set list"),
                               QStringLiteral("Play on stage"));
    }
}

void EditorStage::Open() {
    if (Stage == nullptr) {
        Stage = new StageView(Playing);
        // The editor's window ends the program; a stage view left open keeps nothing running.
        Stage->setAttribute(Qt::WA_QuitOnClose, false);
        connect(Stage, &StageView::Leave, this, &EditorStage::Leave);
    }
    Stage->SetZoom(Editor.Prefs.Zoom);
    Stage->showFullScreen();
    Stage->raise();
    Stage->activateWindow();
    Stage->setFocus();
}

void EditorStage::Leave() {
    if (Stage != nullptr) {
        Stage->hide();
        Editor.View.Widget().activateWindow();
    }
}

bool EditorStage::TakeStep(int step) {
    if (Stage == nullptr || !Stage->isVisible()) {
        return false;
    }
    step > 0 ? Stage->Next() : Stage->Previous();
    return true;
}

std::unique_ptr<ControllerCommands> AddPlayingLive(AreaContext& editor, EditSteps& steps,
                                                   QObject* parent) {
    auto* stage = new EditorStage(editor, steps, parent);
    auto controllers =
        std::make_unique<ControllerCommands>(editor, DataPaths::ControllerMappingsPath());
    // The lambda holds a plain pointer: the stage belongs to parent, so parent has to live as long
    // as steps may arrive.
    controllers->StageStep = [stage](int step) { return stage->TakeStep(step); };
    return controllers;
}

} // namespace sonvirelle
