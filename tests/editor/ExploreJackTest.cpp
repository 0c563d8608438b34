// Exploring over JACK against the emulator program's ports: what a morph drag and a climb round
// make of the edit reaches the instrument, and Ctrl+Z puts the sound back on it.

#include "CandidateTile.h"
#include "ExploreTestSupport.h"
#include "ExploreTool.h"
#include "ExploreWindow.h"
#include "TPerfBank.h"
#include "WindowOverJack.h"

#include <QToolButton>

namespace sonvirelle::testing {
namespace {

// Compares two copies of the edit: Edited() reads the editor's bank, EditBuffer() the instrument's
// side.
class ExploreOverJack : public WindowOverJack<> {
protected:
    PerformanceRecord Edited() {
        PerformanceRecord record{};
        Window->State().ActiveBank().CopyOut(Window->State().ActPerf, record);
        return record;
    }
    bool InstrumentHolds(const PerformanceRecord& record) {
        // The changes travel through MIDI ports and arrive later, so this polls for up to ten
        // seconds until the whole record matches.
        return WaitFor([&] { return EditBuffer() == record; }, std::chrono::seconds(10));
    }
    // Ctrl+Z in the Explore window.
    void Undo() {
        // Finds the window that Open created, so Open must have run first.
        auto* explore = Window->findChild<ExploreWindow*>();
        explore->activateWindow();
        QTest::keyClick(explore, Qt::Key_Z, Qt::ControlModifier);
    }
    ExploreWindow& Open(ExploreWindow::Mode mode) {
        Window->activateWindow();
        QTest::keyClick(Window.get(), Qt::Key_E, Qt::ControlModifier);
        auto* explore = Window->findChild<ExploreWindow*>();
        EXPECT_NE(explore, nullptr);
        explore->ShowMode(mode);
        explore->activateWindow();
        return *explore;
    }
};

TEST_F(ExploreOverJack, AMorphDragAndAClimbRoundReachTheInstrumentAndUndoPutsTheSoundBack) {
    OpenWindow<ExploreTool>();
    WaitOutStartupStatus();
    const PerformanceRecord start = Edited();
    // Both sides must agree before the first edit, or the later comparisons would prove nothing.
    ASSERT_TRUE(InstrumentHolds(start));
    // Bank B slot 1: another sound to morph toward.
    TPerfBank& bankB = *Window->State().BankEntry(2).Bank;
    for (int layer = 1; layer <= LayerCount; ++layer) {
        bankB.SetFilterCutoff(0, layer, false, 20);
        bankB.SetFilterResonance(0, layer, false, 110);
        bankB.SetAEGAttack(0, layer, false, 100);
    }
    // Ends the gesture, so these writes to bank B do not run together with the morph that Undo
    // takes back.
    Window->Steps().CloseGesture();

    ExploreWindow& explore = Open(ExploreWindow::Mode::Morph);
    Choose(explore.CornerChooser(0), ExploreWindow::ChoiceEdit);
    // The chooser lists bank A's slots first; adding BankSize skips them and lands on bank B slot
    // 1.
    Choose(explore.CornerChooser(1), ExploreWindow::ChoiceFirstSlot + BankSize);
    // Forty moves send a stream of changes; the instrument has to end on the last of them.
    DragSlider(explore.PairSlider(), 0.6, 40);
    const PerformanceRecord morphed = Edited();
    EXPECT_NE(morphed, start);
    EXPECT_TRUE(InstrumentHolds(morphed)) << "the drag's last position";
    Undo();
    EXPECT_EQ(Edited(), start);
    EXPECT_TRUE(InstrumentHolds(start));

    explore.ShowMode(ExploreWindow::Mode::Climb);
    QTest::mouseClick(&explore.Key(QStringLiteral("NewClimb")), Qt::LeftButton);
    // Plays the fifth candidate, which is the first of the two steps undone below.
    QTest::keyClick(&explore, Qt::Key_5);
    // Tile indices count from 0, so these are the fifth and ninth candidates.
    for (const int favourite : {4, 8}) {
        QTest::mouseClick(&explore.Tile(favourite).Star(), Qt::LeftButton);
    }
    QTest::mouseClick(&explore.Key(QStringLiteral("NextRound")), Qt::LeftButton);
    QTest::mouseClick(&explore.Tile(6), Qt::LeftButton);
    const PerformanceRecord bred = Edited();
    EXPECT_NE(bred, start);
    EXPECT_TRUE(InstrumentHolds(bred));
    // Two undos cover the two candidates played, one by key and one by mouse; starring and
    // breeding a round add no step.
    Undo();
    Undo();
    EXPECT_EQ(Edited(), start);
    EXPECT_TRUE(InstrumentHolds(start));
}

} // namespace
} // namespace sonvirelle::testing
