/*
 * Drives a window holding seven areas through accessibility interfaces and key presses, and checks
 * the outcome in the bank, the displays and the bytes sent. The fixture finds controls by layout
 * name and sends keys to whatever has the focus, so a test first puts the focus on a control and
 * then follows it. The tests cover names and roles, setting values as a screen reader does, the
 * Tab order, popups opened by key and the bank lists.
 */
#include "AreaTestSupport.h"
#include "LayerTestSupport.h"

#include "ArpeggioAndAssignArea.h"
#include "BankArea.h"
#include "CommonArea.h"
#include "ControlAccess.h"
#include "EffectsArea.h"
#include "PreferencesArea.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QTreeWidget>

#include <set>

namespace sonvirelle::testing {
namespace {

// The whole editor, worked through what a screen reader and the keys reach.
class WithoutMouse
    : public AreaWindowTest<sonvirelle::LayerArea, MixStripArea, CommonArea, ArpeggioAndAssignArea,
                            EffectsArea, BankArea, PreferencesArea> {
protected:
    // Qt creates and owns the interface, so callers must not delete it. It reads the widget live:
    // a reference taken earlier reports the name and value of the moment.
    static QAccessibleInterface& Accessible(QWidget& widget) {
        QAccessibleInterface* found = QAccessible::queryAccessibleInterface(&widget);
        EXPECT_NE(found, nullptr);
        return *found;
    }
    QAccessibleInterface& Accessible(const char* name) {
        return Accessible(*Window->Controls().Find(name));
    }

    // Key presses to the control that has the keyboard, as the window system delivers them.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Looked up for each press, because the previous key may have moved the focus.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key, modifiers);
    }
    QString Focused() {
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QString();
    }
    void FocusOn(const char* name) {
        // A widget gets the application's focus only in the active window, so activation comes
        // before setFocus().
        Window->activateWindow();
        Window->Controls().Find(name)->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(Focused(), QString::fromLatin1(name));
    }
};

TEST_F(WithoutMouse, EveryControlTheKeysReachSaysWhatItIsUnderANameOfItsOwn) {
    std::set<QString> names;
    for (const ControlLayout& layout : PageLayout::Editor().All()) {
        if (!ControlAccess::TakesKeyboard(layout)) {
            continue;
        }
        QAccessibleInterface& accessible = Accessible(layout.name.c_str());
        const QString name = accessible.text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty()) << layout.name;
        // insert() reports false in second when the name is already in the set, which exposes two
        // controls that a listener could not tell apart.
        EXPECT_TRUE(names.insert(name).second)
            << layout.name << " shares its name: " << name.toStdString();
        EXPECT_TRUE(accessible.state().focusable) << layout.name;
        const QAccessible::Role role = accessible.role();
        switch (layout.kind) {
        case ControlKind::Knob:
            EXPECT_EQ(role, QAccessible::Dial) << layout.name;
            break;
        case ControlKind::Slider:
        case ControlKind::Switch:
            EXPECT_EQ(role, QAccessible::Slider) << layout.name;
            break;
        case ControlKind::PushButton:
        case ControlKind::ToggleButton:
            EXPECT_EQ(role, QAccessible::Button) << layout.name;
            EXPECT_EQ(accessible.state().checkable, layout.kind == ControlKind::ToggleButton);
            break;
        default:
            break;
        }
    }
    EXPECT_EQ(Accessible("LCDPerformance").role(), QAccessible::StaticText);
    EXPECT_EQ(Accessible("LCDPerformance").text(QAccessible::Name),
              QStringLiteral("Performance display"));
}

TEST_F(WithoutMouse, AScreenReaderSetsAKnobOfTheEditLayerAndTheInstrumentFollows) {
    QAccessibleInterface& speed = Accessible("PotiLFOSpeed");
    EXPECT_EQ(speed.text(QAccessible::Name), QStringLiteral("Layer 1 LFO speed"));
    EXPECT_EQ(speed.text(QAccessible::Value), QStringLiteral("0"));
    speed.valueInterface()->setCurrentValue(100);
    // A second bank with its own link makes the expected bytes: the same setter is called on it,
    // and both senders must have produced the same messages.
    ReferenceBank reference;
    reference.Bank.SetLFOSpeed(0, 1, false, 100);
    EXPECT_EQ(Sent(), reference.Link.Sent);
    // The text counts from the middle of the range: 100 - 64 = +36.
    EXPECT_EQ(speed.text(QAccessible::Value), QStringLiteral("+36"));

    Accessible("BtnLayer3Edit")
        .actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(Window->State().ActLayer, 3);
    // The same knob serves whichever layer is being edited, so its accessible name has to change
    // with the edit layer.
    EXPECT_EQ(speed.text(QAccessible::Name), QStringLiteral("Layer 3 LFO speed"));
    Accessible("BtnLayerAllEdit")
        .actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(speed.text(QAccessible::Name), QStringLiteral("All layers LFO speed"));

    // Both sides are emptied, so the comparison below covers the volume change alone.
    ClearSent();
    reference.Link.Sent.clear();
    Accessible("SliderLyr2Volume").valueInterface()->setCurrentValue(90);
    reference.Bank.SetLayerVolume(0, 2, 90);
    EXPECT_EQ(Sent(), reference.Link.Sent);
    EXPECT_EQ(Get<TVurxLabel>("PosLblLyr2Volume").Text(), QStringLiteral("90"));
}

TEST_F(WithoutMouse, TabVisitsThePageSectionBySectionInReadingOrder) {
    FocusOn("PotiLFOSpeed");
    QStringList visited{Focused()};
    // The limit ends the walk if Tab never comes back to the first control. That control is not
    // appended a second time, so the last entry is the final stop before the wrap.
    for (int i = 0; i < 300; ++i) {
        Press(Qt::Key_Tab);
        if (Focused() == visited.front()) {
            break;
        }
        visited.append(Focused());
    }
    const QStringList lfo{"PotiLFOSpeed", "PotiLFOPMod",       "PotiLFOFMod",
                          "PotiLFOAMod",  "SwitchLFOWaveForm", "SwitchLFOPhase"};
    EXPECT_EQ(visited.mid(0, 6), lfo);
    EXPECT_EQ(visited.value(6), QStringLiteral("BtnOscBank")) << "then the oscillator section";
    EXPECT_LT(visited.indexOf("BtnLyr1On"), visited.indexOf("PotiLyr2Reverb"))
        << "a layer's column of the mix strip before the next";
    EXPECT_LT(visited.indexOf("PotiAmpRelTm"), visited.indexOf("PotiLyr1Reverb"));
    EXPECT_LT(visited.indexOf("BtnArpeggioMidi"), visited.indexOf("BtnAssign1Type"));
    EXPECT_EQ(visited.back(), QStringLiteral("SwitchOctave")) << "the keyboard's row comes last";
    EXPECT_FALSE(visited.contains("Bank1Listview")) << "a hidden page takes no keys";
    // The walk ended on the first control, so one step back has to wrap round to the last one.
    Press(Qt::Key_Backtab);
    EXPECT_EQ(Focused(), visited.back());
}

TEST_F(WithoutMouse, KeysTurnKnobsAndPickFromAPopupOpenedUnderItsButton) {
    FocusOn("PotiLPFCutoff");
    Press(Qt::Key_PageUp);
    Press(Qt::Key_Up);
    // From 64, Page Up adds 13 and Up adds 1, giving 78.
    EXPECT_EQ(Bank().GetFilterCutoff(0, 1), 64 + 13 + 1);

    FocusOn("BtnArpeggioType");
    const QWidget& button = *Window->Controls().Find("BtnArpeggioType");
    QPoint openedAt;
    // The popup holds up the key press until it closes, so the picking is queued beforehand and
    // runs from the popup's own event loop. openedAt is therefore set by the time Press returns.
    QTimer::singleShot(0, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        openedAt = popup->pos();
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    Press(Qt::Key_Space);
    EXPECT_EQ(openedAt, button.mapToGlobal(QPoint(0, button.height())));
    EXPECT_EQ(Bank().GetArpType(0), 10) << "the item after the current one";
    // The table counts from 0 like the stored value, so entry 10 is the eleventh item of the
    // popup.
    EXPECT_EQ(Line("LCDArpeggio", 1), QString::fromStdString(ArpTypes()[10]));
}

TEST_F(WithoutMouse, TheBankListSelectsWithArrowsAndEnter) {
    FocusOn("BtnPageBank");
    Press(Qt::Key_Space);
    ASSERT_EQ(Focused(), QStringLiteral("Bank1Listview"));
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    EXPECT_EQ(Perf(), 0) << "moving selects, only Enter edits";
    Press(Qt::Key_Return);
    EXPECT_EQ(Perf(), 2);

    // Ctrl+C and Ctrl+V copy a performance to the other bank as a drag does.
    TPerfBank& bankA = *Window->State().BankEntry(1).Bank;
    TPerfBank& bankB = *Window->State().BankEntry(2).Bank;
    // A volume of its own marks performance 2, so the copy can be recognised in the other bank.
    bankA.SetMasterVolume(2, 33);
    Press(Qt::Key_C, Qt::ControlModifier);
    FocusOn("Bank2Listview");
    // Three steps from row 0 select row 3. Source and target rows differ, which shows that the
    // paste goes to the selected row and not to the row copied from.
    for (int row = 0; row < 3; ++row) {
        Press(Qt::Key_Down);
    }
    Press(Qt::Key_V, Qt::ControlModifier);
    PerformanceRecord copied{};
    PerformanceRecord original{};
    bankB.CopyOut(3, copied);
    bankA.CopyOut(2, original);
    EXPECT_EQ(copied, original);
    EXPECT_EQ(bankB.GetMasterVolume(3), 33);
    EXPECT_EQ(bankA.GetMasterVolume(2), 33) << "copied, not moved, while MOVE is off";
    FocusOn("Bank1Listview");

    // Tab stays out of what the page hides, and comes back to it with the page.
    QWidget& underPage = *Window->Controls().Find("PotiArpeggioTempo");
    EXPECT_EQ(underPage.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(Window->Controls().Find("PotiLyr1Reverb")->focusPolicy(), Qt::StrongFocus);
    // The policy alone does not show where Tab goes, so the focus is followed through real key
    // presses as well.
    for (int i = 0; i < 60; ++i) {
        Press(Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), &underPage);
    }
    Click("BtnPagePerf");
    EXPECT_EQ(underPage.focusPolicy(), Qt::StrongFocus);
}

} // namespace
} // namespace sonvirelle::testing
