/*
 * Switches an edited performance to its original and back, and checks after each step that the
 * editor's record, the cutoff knob and the emulated instrument's edit buffer agree. It then turns
 * a knob while the original is on show, which must end the comparison and count as a single undo
 * step. Undo and redo walk back and forth across that step, so the order of the actions matters:
 * each check builds on the history left by the ones before.
 */
#include "AreaTestSupport.h"
#include "WindowOverJack.h"

#include "BankArea.h"
#include "CommonArea.h"
#include "LayerArea.h"
#include "MixStripArea.h"
#include "PerformanceComparison.h"
#include "ValueTables.h"

namespace sonvirelle::testing {
namespace {

using ComparingWindow =
    AreaWindowTest<LayerArea, MixStripArea, CommonArea, BankArea, PerformanceComparison>;

// Compare on a window that talks to the zq4n emulator over JACK.
class CompareOverJack : public WindowOverJack<ComparingWindow> {
protected:
    void SetUp() override {
        WindowOverJack::SetUp();
        if (IsSkipped()) {
            return;
        }
        OpenWindow<LayerArea, MixStripArea, CommonArea, BankArea, PerformanceComparison>();
        WaitOutStartupStatus();
        // The shortcuts are sent as key presses to the window, so it has to be active before a
        // test begins.
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }

    void Keys(Qt::KeyboardModifiers modifiers, Qt::Key key) {
        QTest::keyClick(Window.get(), key, modifiers);
    }
    void Compare() { Keys(Qt::ControlModifier, Qt::Key_K); }
    void Undo() { Keys(Qt::ControlModifier, Qt::Key_Z); }
    QString CategoryLine() {
        return QString::fromStdString(
            Categories()[static_cast<std::size_t>(Bank().GetCategory(Perf()))]);
    }

    // The editor holds `record`, shows it, and the instrument's edit buffer has caught up.
    void ExpectEverywhere(const PerformanceRecord& record, const char* when) {
        // The trace puts the step's name into a failure message, as this helper is called many
        // times. The knob is checked against layer 1, so that layer must be the one being edited.
        SCOPED_TRACE(when);
        EXPECT_EQ(Stored(), record);
        EXPECT_EQ(Get<TVurxPoti>("PotiLPFCutoff").Position(), Bank().GetFilterCutoff(Perf(), 1));
        EXPECT_TRUE(WaitFor([&] { return EditBuffer() == record; }, std::chrono::seconds(5)))
            << "the instrument's edit buffer differs from the editor's record";
    }
};

TEST_F(CompareOverJack,
       SwitchesTheInstrumentBetweenOriginalAndEditAndAnEditOnTheOriginalIsOneStep) {
    const PerformanceRecord original = Stored();
    ExpectEverywhere(original, "at start");
    TurnKnob("PotiLFOSpeed", 20);
    TurnKnob("PotiLPFCutoff", 30);
    const PerformanceRecord edit = Stored();
    ExpectEverywhere(edit, "edited");

    Compare();
    ExpectEverywhere(original, "comparing");
    EXPECT_EQ(Line("LCDPerformance", 2), PerformanceComparison::OriginalLine);
    Compare();
    ExpectEverywhere(edit, "back to the edit");
    EXPECT_EQ(Line("LCDPerformance", 2), CategoryLine());
    // The action's text is brought up to date by this call, so it comes before the reading. The
    // step named must still be the cutoff turn, the last real edit.
    Window->Steps().PrepareActions();
    EXPECT_EQ(Window->Steps().UndoAction().text(), "Undo Filter cutoff-frequency")
        << "switching is no step";

    Compare();
    TurnKnob("PotiAmpAtkTm", 10);
    // Turning a knob now changes the original and not the edit, so the expected record is the
    // original with one byte replaced: cutoff and LFO speed are back at their old values.
    PerformanceRecord changedOriginal = original;
    changedOriginal[LayerOffset(1) + 19] = 10; // amplitude EG attack of layer 1
    ExpectEverywhere(changedOriginal, "the original turned");
    // Settles the pending step before the display is read and before the undo that follows.
    Window->Steps().Settle();
    EXPECT_EQ(Line("LCDPerformance", 2), CategoryLine()) << "no longer comparing";

    Undo();
    ExpectEverywhere(edit, "one undo brings the edit back");
    Undo();
    // The second undo takes back only the cutoff turn, to 64; the LFO speed of 20 belongs to an
    // earlier step and stays.
    EXPECT_EQ(Bank().GetFilterCutoff(Perf(), 1), 64);
    EXPECT_EQ(Bank().GetLFOSpeed(Perf(), 1), 20);
    // The first redo restores the cutoff of 30, the second the whole switch to the changed
    // original.
    Keys(Qt::ControlModifier, Qt::Key_Y);
    Keys(Qt::ControlModifier, Qt::Key_Y);
    ExpectEverywhere(changedOriginal, "redone");
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();
}

} // namespace
} // namespace sonvirelle::testing
