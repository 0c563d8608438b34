#pragma once

#include "SetListPlayer.h"

#include <QObject>

#include <memory>

namespace sonvirelle {

class ControllerCommands;
class StageView;
struct AreaContext;

// The editor's side of playing live from a set list: the player over the editor's model, the
// stage view (F11, full screen) and the set list it plays, chosen in the library window ("Play
// on stage") or the one played last, which the preferences keep. What the player puts into the
// performance being edited shows on the controls as a load from the library does.
class EditorStage : public QObject {
public:
    EditorStage(AreaContext& editor, EditSteps& steps, QObject* parent = nullptr);
    ~EditorStage() override;

    // Plays a set list of the library from its first entry in the stage view; false, with the
    // reason shown, when it is not there or empty.
    bool Play(qint64 setList);
    // F11: the stage view with the set being played, or else the one played last.
    void Show();
    void Leave();
    // A foot switch's next (1) or previous (-1): taken while the stage view is shown.
    bool TakeStep(int step);

    SetListPlayer& Player() { return Playing; }
    StageView* View() { return Stage; }

private:
    void Open();

    AreaContext& Editor;
    SetListPlayer Playing;
    StageView* Stage = nullptr;
};

// The controller keyboard and the stage view, joined: a foot switch mapped to next or previous
// steps through the set list while the stage view is shown, and through the bank otherwise.
std::unique_ptr<ControllerCommands> AddPlayingLive(AreaContext& editor, EditSteps& steps,
                                                   QObject* parent);

} // namespace sonvirelle
