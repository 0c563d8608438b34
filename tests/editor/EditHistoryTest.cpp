/*
 * Drives a shown editor window by keys, wheel notches, menu actions and button clicks, and checks
 * that the history takes the changes back and forth. A change is followed through up to three
 * places: the record in the bank, the control on screen, and an emulator fed with the frames the
 * window sent. That replay needs every frame since the start, so the tests that call ClearSent()
 * look at the frames themselves and leave EditBuffer() alone.
 */
#include "EditHistory.h"
#include "AreaTestSupport.h"
#include "BankArea.h"
#include "BankLists.h"
#include "CommonArea.h"
#include "LayerArea.h"
#include "MixStripArea.h"
#include "Zq4nEmulator.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include <QWheelEvent>

namespace sonvirelle::testing {
namespace {

class WindowHistory : public AreaWindowTest<LayerArea, MixStripArea, CommonArea, BankArea> {
protected:
    void SetUp() override {
        AreaWindowTest::SetUp();
        Window->activateWindow();
        // Qt matches a window's shortcuts only while that window is active, so a Ctrl+Z pressed
        // before the activation arrives would be lost.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }

    void Keys(Qt::KeyboardModifiers modifiers, Qt::Key key) {
        QTest::keyClick(Window.get(), key, modifiers);
    }
    void Undo() { Keys(Qt::ControlModifier, Qt::Key_Z); }

    // What the instrument's edit buffer holds after everything sent since the start, which left
    // it holding InitPerf like the emulator's.
    PerformanceRecord EditBuffer() {
        // A new instrument for each call: the result depends on the recorded frames alone, and a
        // second call in a test replays the earlier frames before the later ones.
        Zq4nEmulator instrument;
        for (const Bytes& frame : Sent()) {
            instrument.Receive(frame);
        }
        return instrument.EditBuffer();
    }

    // The texts of the context menu's items, as the menu would show them now.
    QStringList MenuTexts() {
        QStringList texts;
        QMenu menu;
        // Filling a menu that is never shown gives the same items without a popup waiting for
        // input.
        Window->ContextMenu().Fill(menu);
        for (QAction* action : menu.actions()) {
            const bool historyItem = action->text().startsWith(QStringLiteral("Undo")) ||
                                     action->text().startsWith(QStringLiteral("Redo"));
            if (historyItem) {
                texts.append(action->text() + (action->isEnabled() ? "" : " (off)"));
            }
        }
        return texts;
    }
};

TEST_F(WindowHistory, KnobGesturesGoBackAndForthByKeysAndTheInstrumentFollows) {
    const char* knob = "PotiLPFCutoff";
    for (int value : {80, 90, 100}) {
        TurnKnob(knob, value);
    }
    // The knob starts at 64, so the turns to 80, 90 and 100 are undone to 90, 80 and then 64.
    for (int expected : {90, 80, 64}) {
        ClearSent();
        Undo();
        EXPECT_EQ(Get<TVurxPoti>(knob).Position(), expected);
        EXPECT_EQ(Bank().GetFilterCutoff(Perf(), 1), expected);
        ASSERT_EQ(Sent().size(), 1u) << "one parameter change per undo";
        // The frame carries the restored value itself, not the difference from the one before.
        EXPECT_EQ(Sent()[0][7], expected);
    }
    // Both redo shortcuts are tried in turn: from 64 the first leads to 80, the second to 90, and
    // the turn to 100 stays undone.
    Keys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
    EXPECT_EQ(Bank().GetFilterCutoff(Perf(), 1), 80);
    Keys(Qt::ControlModifier, Qt::Key_Y);
    EXPECT_EQ(Bank().GetFilterCutoff(Perf(), 1), 90);
    EXPECT_EQ(Get<TVurxPoti>(knob).Position(), 90);
}

// The wheel turns knobs and faders a step a notch, each notch a step of the history as each
// arrow key is, and the instrument follows both ways.
TEST_F(WindowHistory, WheelNotchesTurnAKnobAndAFaderAndUndoStepByStep) {
    const auto wheel = [](QWidget& control, int angle) {
        const QPointF centre(control.width() / 2.0, control.height() / 2.0);
        // Qt counts wheel angles in eighths of a degree and a usual notch is 15 degrees, so an
        // angle of 120 is one notch up and -120 one notch down.
        QWheelEvent event(centre, control.mapToGlobal(centre), {}, QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&control, &event);
    };
    auto& knob = Get<TVurxPoti>("PotiLPFCutoff");
    auto& fader = Get<TVurxSlider>("SliderLyr1Volume");
    const int volume = Bank().GetLayerVolume(Perf(), 1);
    // Three steps: the knob goes 64, 65, 66, then the fader goes down by one. The first undo below
    // therefore meets the fader and the next two the knob.
    wheel(knob, 120);
    wheel(knob, 120);
    wheel(fader, -120);
    EXPECT_EQ(Bank().GetFilterCutoff(Perf(), 1), 66);
    EXPECT_EQ(Bank().GetLayerVolume(Perf(), 1), volume - 1);
    EXPECT_EQ(EditBuffer()[LayerOffset(1) + 17], 66);
    Undo();
    EXPECT_EQ(Bank().GetLayerVolume(Perf(), 1), volume);
    Undo();
    EXPECT_EQ(Bank().GetFilterCutoff(Perf(), 1), 65);
    EXPECT_EQ(knob.Position(), 65);
    Undo();
    EXPECT_EQ(Bank().GetFilterCutoff(Perf(), 1), 64);
    EXPECT_EQ(EditBuffer()[LayerOffset(1) + 17], 64);
}

TEST_F(WindowHistory, TheContextMenuNamesTheNextStepsAndRunsThem) {
    EXPECT_EQ(MenuTexts(), (QStringList{"Undo", "Redo (off)"}));
    TurnKnob("PotiLPFCutoff", 30);
    MoveSlider("SliderLyr2Volume", 40);
    EXPECT_EQ(MenuTexts(), (QStringList{"Undo Layer 2 Volume", "Redo (off)"}))
        << "the drag just finished is a step of its own";
    Window->Steps().UndoAction().trigger();
    // The step just undone moves to Redo, and Undo names the one before it, so the cutoff keeps
    // its 30 while the volume returns.
    EXPECT_EQ(MenuTexts(), (QStringList{"Undo Filter cutoff-frequency", "Redo Layer 2 Volume"}));
    EXPECT_EQ(Bank().GetLayerVolume(Perf(), 2), 100);
    EXPECT_EQ(Bank().GetFilterCutoff(Perf(), 1), 30);
}

TEST_F(WindowHistory, EachOperationIsOneStepAndItsUndoReachesTheInstrument) {
    // Copied once before the loop, so that the paste case has a layer to paste.
    Click("BtnLayerCopy");
    const struct {
        const char* button;
        const char* step;
    } cases[] = {
        {"BtnLayerRnd", "Layer randomize"},  {"BtnLayerInit", "Layer init"},
        {"BtnLayerPaste", "Layer paste"},    {"BtnPerfInit", "Performance init"},
        {"BtnPerfUndo", "Performance undo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Fresh edits in each round make the record differ from InitPerf, so that the init cases
        // have something to change and to bring back.
        TurnKnob("PotiLFOSpeed", 20);
        MoveSlider("SwitchLFOWaveForm", 1);
        Click("BtnLayer2Edit");
        TurnKnob("PotiLPFCutoff", 99);
        const PerformanceRecord before = Stored();
        Click(c.button);
        const int layer = Window->State().ActLayer; // a performance init goes back to layer 1
        // No menu is filled here, so the action's text is brought up to date before it is read.
        Window->Steps().PrepareActions();
        EXPECT_EQ(Window->Steps().UndoAction().text(), QStringLiteral("Undo ") + c.step);
        Undo();
        EXPECT_EQ(Stored(), before);
        EXPECT_EQ(EditBuffer(), before);
        EXPECT_EQ(Window->State().ActLayer, layer) << "an undo keeps the edit layer";
        EXPECT_EQ(Get<TVurxPoti>("PotiLPFCutoff").Position(),
                  Bank().GetFilterCutoff(Perf(), layer));
    }
}

TEST_F(WindowHistory, AStepInAnotherSlotShowsOnItsRowAndLeavesTheEditedOneAlone) {
    TPerfBank& bank = Bank();
    bank.SetPerfName(5, "Keep me");
    // The name was written straight into the bank, past the controls. The history starts again
    // from there, with slot 5 already holding it.
    Window->Steps().Restart();
    Click("BtnPageBank");
    QTreeWidget& list = Window->Lists().ActiveList();
    // Selects row 5 for the init button without making it the edited performance, which stays in
    // slot 0.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.topLevelItem(5)).center());
    Click("BtnBEPerfDataInit");
    ASSERT_EQ(bank.GetPerfName(5), "InitPerf");
    ClearSent();
    Undo();
    // Names are padded with blanks to eight characters, hence the blank after the seven of "Keep
    // me".
    EXPECT_EQ(bank.GetPerfName(5), "Keep me ");
    EXPECT_EQ(list.topLevelItem(5)->text(2), "Keep me ");
    EXPECT_EQ(Perf(), 0);
    EXPECT_TRUE(Sent().empty()) << "the instrument holds another performance";
}

TEST_F(WindowHistory, ATypedNameIsOneStep) {
    Click("BtnPerfName");
    // Eight presses, one for each character of "InitPerf"; the keys typed without Shift then give
    // "brass", padded with three blanks.
    for (int n = 0; n < 8; ++n) {
        QTest::keyClick(Window.get(), Qt::Key_Backspace);
    }
    for (Qt::Key key : {Qt::Key_B, Qt::Key_R, Qt::Key_A, Qt::Key_S, Qt::Key_S}) {
        QTest::keyClick(Window.get(), key);
    }
    QTest::keyClick(Window.get(), Qt::Key_Return);
    ASSERT_EQ(Bank().GetPerfName(Perf()), "brass   ");
    Window->Steps().PrepareActions();
    // Eight deletions, five letters and Return make a single step, so one undo brings back the
    // whole old name.
    EXPECT_EQ(Window->Steps().UndoAction().text(), "Undo Performance name");
    Undo();
    EXPECT_EQ(Bank().GetPerfName(Perf()), "InitPerf");
    EXPECT_EQ(EditBuffer(), Stored());
}

} // namespace
} // namespace sonvirelle::testing
