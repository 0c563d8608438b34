#pragma once

#include "EditorArea.h"
#include "ExploreSession.h"
#include "ExploreWindow.h"

#include <QObject>
#include <QPointer>

namespace sonvirelle {

struct AreaContext;

// The editor's side of exploring: Ctrl+E and the page menu's "Explore" open the Explore window;
// what the session writes is shown on the controls once the burst is over; a candidate played
// lets the test note or chord sound once the instrument has it; a library audition ends before
// exploring writes the edit.
class ExploreTool : public QObject, public EditorArea {
public:
    static constexpr int TestNoteMs = 700;
    static constexpr int TestVelocity = 100;

    explicit ExploreTool(AreaContext& editor);
    ~ExploreTool() override;

    void Wire() override;
    void ShowWindow();
    ExploreWindow* Window() { return View; }
    ExploreSession& Session() { return Explore; }

private:
    void ReshowSoon();
    void PlayTest(ExploreWindow::TestSound sound);
    void SoundNotes(const std::vector<int>& notes);
    std::optional<LibraryEntry> ChooseLibraryEntry();

    AreaContext& Editor;
    ExploreSession Explore;
    QPointer<ExploreWindow> View;
    bool ReshowDue = false;
};

} // namespace sonvirelle
