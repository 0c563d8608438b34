/*
 * Changes sliders, knobs, buttons and the performance name in the window, then compares the
 * editor's whole record with the edit buffer of an emulated instrument reached over JACK. A few
 * values are also checked one by one, so a control that stored the wrong thing is caught even when
 * both sides agree. The frames travel asynchronously, so the edit buffer is polled for up to 5
 * seconds.
 */
#include "AreaTestSupport.h"
#include "WindowOverJack.h"

#include "ArpeggioAndAssignArea.h"
#include "CommonArea.h"

namespace sonvirelle::testing {
namespace {

// The common and arpeggio areas on a window that talks to the zq4n emulator over JACK.
class PerformanceAreasOverJack
    : public WindowOverJack<AreaWindowTest<CommonArea, ArpeggioAndAssignArea>> {
protected:
    void SetUp() override {
        WindowOverJack::SetUp();
        // A skip inside the base class only returns from that function, so it has to be asked for
        // here before a window is opened.
        if (IsSkipped()) {
            return;
        }
        OpenWindow<CommonArea, ArpeggioAndAssignArea>();
        WaitOutStartupStatus();
    }
};

TEST_F(PerformanceAreasOverJack, KnobsButtonsAndATypedNameReachTheEditBufferExactly) {
    // Start-up has put performance 001 into the edit buffer.
    ASSERT_TRUE(WaitFor([&] { return EditBuffer() == Stored(); }, std::chrono::seconds(5)));

    MoveSlider("SliderMasterVolume", 20);
    TurnKnob("PotiMainPitchBend", 52);
    TurnKnob("PotiMainPortaTm", 77);
    TurnKnob("PotiArpeggioTempo", 150);
    Click("BtnArpeggioHold");
    Click("BtnArpeggioSplit");
    Click("BtnAssign2Param2");
    MoveSlider("SwitchAssign2Layer", 3);
    TurnKnob("PotiAssign2Depth", 40);
    // The scene button comes before its knob: the 12 dialled next is expected in scene 1 further
    // down.
    Click("BtnScene1");
    TurnKnob("PotiSceneLPF", 12);
    Click("BtnSceneAct");
    TurnKnob("PotiSceneRes", 110);
    Click("BtnPerfName");
    // Three backspaces turn "InitPerf" into "InitP", and the typed keys make it "InitPJam", which
    // fills all eight characters. Only the J is sent with Shift; Return ends the entry.
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_J,
                        Qt::Key_A, Qt::Key_M}) {
        QTest::keyClick(Window.get(), key, key == Qt::Key_J ? Qt::ShiftModifier : Qt::NoModifier);
    }
    QTest::keyClick(Window.get(), Qt::Key_Return);

    const PerformanceRecord held = Stored();
    EXPECT_EQ(std::string(held.begin(), held.begin() + NameLength), "InitPJam");
    EXPECT_EQ(Bank().GetSceneKnob(0, 1, 6), 12);
    EXPECT_EQ(Bank().GetAssign2Layer(0, 2), 3);
    // Hold and split are separate bits of one byte, 2 and 4, so both switched on read as 6.
    EXPECT_EQ(Bank().GetArpSwitches(0), 6);
    EXPECT_TRUE(WaitFor([&] { return EditBuffer() == held; }, std::chrono::seconds(5)))
        << "the emulator's edit buffer differs from the editor's record";
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();
}

} // namespace
} // namespace sonvirelle::testing
