#pragma once

#include "SetListPlayer.h"

#include <QObject>

namespace sonvirelle {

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

    SetListPlayer& Player() { return Playing; }
    StageView* View() { return Stage; }

private:
    void Open();

    AreaContext& Editor;
    SetListPlayer Playing;
    StageView* Stage = nullptr;
};

} // namespace sonvirelle
