/*
 * Checks that controls can be worked with keys and the wheel, first through the plain stepping
 * function and then through real widgets. The fixture puts a knob, a fader and a toggle button on
 * one shown stage and records their callbacks in a change counter and a click list, so a test can
 * compare the new value with the number of notifications. Popup lists run their own blocking call,
 * so their input is queued beforehand and acts while the list is open. Focus tests first activate
 * the stage's window, because focus moves only within an active window.
 */
#include "KeySteps.h"
#include "SyntheticPictures.h"
#include "TVurxBtn.h"
#include "TVurxFlashLabel.h"
#include "TVurxKeybd.h"
#include "TVurxPopup.h"
#include "TVurxPoti.h"
#include "TVurxSlider.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace sonvirelle {
namespace {

// A page step is a tenth of the range but at least 1: for 0 to 127 that is 12.7, taken as 13, so
// 64 goes to 77 or 51. Results stop at the ends, so PageUp from 120 gives 127 and not 133, and
// Down at a minimum of 40 stays at 40.
TEST(KeySteps, MoveByOneATenthOrToTheEndsAndStayInTheRange) {
    const struct {
        int key;
        int value;
        int minimum;
        int maximum;
        int expected;
    } cases[] = {
        {Qt::Key_Up, 64, 0, 127, 65},       {Qt::Key_Right, 64, 0, 127, 65},
        {Qt::Key_Down, 64, 0, 127, 63},     {Qt::Key_Left, 64, 0, 127, 63},
        {Qt::Key_PageUp, 64, 0, 127, 77},   {Qt::Key_PageDown, 64, 0, 127, 51},
        {Qt::Key_Home, 64, 1, 127, 1},      {Qt::Key_End, 64, 1, 127, 127},
        {Qt::Key_Up, 127, 0, 127, 127},     {Qt::Key_Down, 40, 40, 88, 40},
        {Qt::Key_PageUp, 120, 0, 127, 127}, {Qt::Key_PageDown, 1, 0, 3, 0}, // a tenth of 3 is 1
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SteppedValue(c.key, c.value, c.minimum, c.maximum), c.expected)
            << "key " << c.key << " from " << c.value;
    }
    // A key that is no stepping key yields an empty optional rather than the unchanged value, so a
    // caller can tell "not my key" from "already at the end".
    EXPECT_FALSE(SteppedValue(Qt::Key_A, 64, 0, 127).has_value());
}

// The controls are children of Stage, which deletes them. Members are destroyed in reverse order,
// so the three picture holders go before Stage and its controls do; a control must therefore
// survive the loss of its holder.
class KeyControls : public testing::Test {
protected:
    KeyControls() {
        Strip.SetBitmap(test::Strip(109, {25, 25}));
        Thumb.SetBitmap(test::Strip(1, {18, 23}));
        Faces.SetBitmap(test::Grid(4, 35, {25, 11}));
        Knob = new TVurxPoti(&Stage);
        Knob->SetVurxBitmap(&Strip);
        Knob->SetTransparent(true);
        Knob->move(10, 10);
        Knob->OnChange = [this](TVurxPoti&) { ++Changes; };
        Fader = new TVurxSlider(&Stage);
        Fader->SetVurxBitmap(&Thumb);
        Fader->SetTransparent(true);
        Fader->resize(18, 143);
        Fader->SetMax(127);
        Fader->SetPosLabelReverse(true);
        // The reversed position counts from the maximum, so 100 of 127 means a plain Position of
        // 27. The maximum has to be set first for that sum to hold.
        Fader->SetPositionReverse(100);
        Fader->move(60, 10);
        Fader->OnChange = [this](TVurxSlider&) { ++Changes; };
        Toggle = new TVurxBtn(&Stage);
        Toggle->SetButtonMode(ButtonModes::bmToggle);
        Toggle->SetButtonRows(35);
        Toggle->SetVurxBitmap(&Faces);
        Toggle->move(100, 10);
        // The handler records the state after the switch, so the first click on a button that is
        // off appends true.
        Toggle->OnMouseUp = [this](TVurxBtn& sender, Qt::MouseButton, Qt::KeyboardModifiers, int,
                                   int) { Clicks.append(sender.Switched()); };
        for (QWidget* control : {static_cast<QWidget*>(Knob), static_cast<QWidget*>(Fader),
                                 static_cast<QWidget*>(Toggle)})
            control->show();
    }

    test::Stage Stage;
    TVurxBmp Strip;
    TVurxBmp Thumb;
    TVurxBmp Faces;
    TVurxPoti* Knob = nullptr;
    TVurxSlider* Fader = nullptr;
    TVurxBtn* Toggle = nullptr;
    int Changes = 0;
    QList<bool> Clicks;
};

// From 64, Up gives 65 and PageUp adds 13, which makes 78. The fixture sets no range, so the ends
// 0 and 127 are the knob's defaults. Setting the position from code is not counted in Changes;
// only the keys are.
TEST_F(KeyControls, KeysTurnAKnobAsTheMouseDoes) {
    Knob->SetPosition(64);
    QTest::keyClick(Knob, Qt::Key_Up);
    QTest::keyClick(Knob, Qt::Key_PageUp);
    EXPECT_EQ(Knob->Position(), 78);
    EXPECT_EQ(Changes, 2);
    QTest::keyClick(Knob, Qt::Key_End);
    QTest::keyClick(Knob, Qt::Key_Up);
    EXPECT_EQ(Knob->Position(), 127);
    EXPECT_EQ(Changes, 3) << "a key that changes nothing raises nothing";
    QTest::keyClick(Knob, Qt::Key_Home);
    EXPECT_EQ(Knob->Position(), 0);
    EXPECT_EQ(Changes, 4);
}

// The keys act on the reversed value: 100 goes to 101, PageDown takes 13 off to reach 88, and End
// gives 127. That loudest end is the plain Position 0, since the two always add up to the maximum.
TEST_F(KeyControls, UpRaisesAVolumeFaderWhoseTopIsLoudest) {
    QTest::keyClick(Fader, Qt::Key_Up);
    EXPECT_EQ(Fader->PositionReverse(), 101);
    EXPECT_LT(Fader->ThumbRect().top(), 27) << "the thumb moved up";
    QTest::keyClick(Fader, Qt::Key_PageDown);
    EXPECT_EQ(Fader->PositionReverse(), 88);
    QTest::keyClick(Fader, Qt::Key_End);
    EXPECT_EQ(Fader->PositionReverse(), 127);
    EXPECT_EQ(Fader->Position(), 0);
    EXPECT_EQ(Changes, 3);
}

// One turn of the wheel over a control, in eighths of a degree (120 to a notch).
void Wheel(QWidget& control, int angle, bool inverted = false) {
    const QPointF centre(control.width() / 2.0, control.height() / 2.0);
    // The event is sent straight to the control, so neither the real pointer nor the stacking of
    // widgets matters. The angle goes in the vertical part, and the pixel delta stays empty so
    // that only notches count.
    QWheelEvent event(centre, control.mapToGlobal(centre), {}, QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, inverted);
    QApplication::sendEvent(&control, &event);
    // Qt offers a wheel event that was not accepted to the parent widget, which would scroll a
    // page while the knob turns.
    EXPECT_TRUE(event.isAccepted()) << "the page behind gets no wheel the control took";
}

// A remainder is kept until it fills 120, so three turns of 40 make one step. A change of
// direction drops it: 60, -60, -60 ends at 63, whereas a plain sum of -60 would still show 64. The
// inverted flag reverses the direction, so 120 then gives 63.
TEST_F(KeyControls, AWheelNotchIsOneStepAndPartsOfANotchAddUp) {
    const struct {
        const char* what;
        QList<int> angles;
        bool inverted;
        int expected;
    } cases[] = {
        {"one notch away", {120}, false, 65},
        {"two notches towards", {-120, -120}, false, 62},
        {"a fine wheel's thirds of a notch", {40, 40, 40}, false, 65},
        {"half a notch is nothing yet", {60}, false, 64},
        {"a turn back forgets the half", {60, -60, -60}, false, 63},
        {"a wheel the system inverts", {120}, true, 63},
        {"a fast turn", {360}, false, 67},
    };
    for (const auto& c : cases) {
        // Each case on a knob of its own, so no part of a notch is left over from the last.
        auto* knob = new TVurxPoti(&Stage);
        // These knobs get no OnChange handler, so Changes stays at 0 for the check on the shared
        // knob after the loop.
        knob->SetVurxBitmap(&Strip);
        knob->SetPosition(64);
        knob->show();
        for (const int angle : c.angles)
            Wheel(*knob, angle, c.inverted);
        EXPECT_EQ(knob->Position(), c.expected) << c.what;
        delete knob;
    }
    // The first notch goes from 126 to 127 and is the one change counted; the second finds the
    // knob at its end.
    Knob->SetPosition(126);
    Wheel(*Knob, 120);
    Wheel(*Knob, 120);
    EXPECT_EQ(Knob->Position(), 127);
    EXPECT_EQ(Changes, 1) << "a notch past the end changes nothing and raises nothing";
}

TEST_F(KeyControls, TheWheelAwayFromTheUserRaisesAVolumeFader) {
    Wheel(*Fader, 120);
    EXPECT_EQ(Fader->PositionReverse(), 101);
    // Two notches in one event move the fader from 101 to 99 but raise a single change, so the
    // total is 2 and not 3.
    Wheel(*Fader, -240);
    EXPECT_EQ(Fader->PositionReverse(), 99);
    EXPECT_EQ(Changes, 2);
}

// Three of the four keys are clicks, and each flips the toggle: on, off, on. The letter adds
// nothing to the list, and state 2 is the released look of a button that is on.
TEST_F(KeyControls, SpaceAndEnterClickAButton) {
    QTest::keyClick(Toggle, Qt::Key_Space);
    QTest::keyClick(Toggle, Qt::Key_Return);
    QTest::keyClick(Toggle, Qt::Key_Enter);
    QTest::keyClick(Toggle, Qt::Key_A);
    EXPECT_EQ(Clicks, (QList<bool>{true, false, true}));
    EXPECT_EQ(Toggle->ButtonState(), 2);
    EXPECT_FALSE(Toggle->ClickedWithoutMouse()) << "only while the click is handled";
}

TEST_F(KeyControls, TabMovesThroughTheControlsAndTheFocusedOneIsMarked) {
    Stage.activateWindow();
    Knob->setFocus();
    // Taken while the knob has the focus, to prove that the corner pixel does not have the mark's
    // colour anyway.
    const QImage before = test::Shot(*Fader);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // An assertion that ends the test, because the following key presses assume that the fader has
    // the focus. Qt's default tab order is the order of creation, here knob, fader, toggle.
    ASSERT_EQ(QApplication::focusWidget(), Fader);
    EXPECT_EQ(test::Shot(*Fader).pixelColor(0, 0), Fader->FocusMarkColor());
    EXPECT_NE(before.pixelColor(0, 0), Fader->FocusMarkColor());
    EXPECT_NE(test::Shot(*Knob).pixelColor(0, 0), Knob->FocusMarkColor())
        << "the mark goes with the focus";
    QTest::keyClick(Fader, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Toggle);
    QTest::keyClick(Toggle, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), Fader);
}

// Five octaves from octave 1 span the notes 12 to 72, and the cursor starts at 12 + 24 = 36. A
// velocity of 127 starts a note and 0 ends it, so each note must appear as a pair in the list.
TEST_F(KeyControls, ThePianoPlaysTheMarkedKeyWhileSpaceIsHeld) {
    auto* piano = new TVurxKeybd(&Stage);
    piano->move(150, 100);
    piano->show();
    QList<QPair<int, int>> played;
    piano->OnKeyClick = [&](TVurxKeybd&, int key, int velocity) { played.append({key, velocity}); };
    Stage.activateWindow();
    piano->setFocus();
    ASSERT_TRUE(piano->hasFocus());
    EXPECT_EQ(piano->KeyCursor(), 36) << "a C in the middle of five octaves from octave 1";
    QTest::keyClick(piano, Qt::Key_Right);
    QTest::keyPress(piano, Qt::Key_Space);
    // Built by hand because the last argument marks it as an auto-repeat, which keyPress does not
    // do.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(piano, &repeat); // held: the repeat plays nothing
    QTest::keyClick(piano, Qt::Key_Right);   // nor moves the sounding key
    QTest::keyRelease(piano, Qt::Key_Space);
    QTest::keyClick(piano, Qt::Key_End);
    // The cursor is already on the last key, 72, so this must leave it there.
    QTest::keyClick(piano, Qt::Key_Right);
    QTest::keyPress(piano, Qt::Key_Space);
    Knob->setFocus(); // the focus leaving releases the note
    EXPECT_EQ(played, (QList<QPair<int, int>>{{37, 127}, {37, 0}, {72, 127}, {72, 0}}));
    EXPECT_FALSE(piano->KeyDown(72));
}

// Opens the popup and, once its window is up, presses keys on it.
int PopupWithKeys(TVurxPopup& popup, const QList<int>& keys) {
    QTimer::singleShot(0, [&] {
        QWidget* window = QApplication::activePopupWidget();
        if (!window) {
            ADD_FAILURE() << "no popup window";
            return;
        }
        for (const int key : keys)
            QTest::keyClick(window, static_cast<Qt::Key>(key));
    });
    return popup.Popup(100, 100);
}

TEST(PopupListKeys, ArrowsEnterAndEscapeWorkTheList) {
    TVurxPopup popup;
    for (int n = 1; n <= 25; ++n)
        popup.MenuItems << QStringLiteral("Item %1").arg(n);
    popup.MenuItems[4].clear(); // item 5 has no row and is stepped over
    popup.MaxLines = 10;
    // Picking does not write back to Selected, so every case in the table starts from item 3
    // again.
    popup.Selected = 3;
    const struct {
        QList<int> keys;
        int picked;
    } cases[] = {
        {{Qt::Key_Return}, 3},
        {{Qt::Key_Down, Qt::Key_Return}, 4},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Space}, 6},
        {{Qt::Key_Right, Qt::Key_Enter}, 14}, // one column further
        {{Qt::Key_End, Qt::Key_Down, Qt::Key_Return}, 25},
        {{Qt::Key_Home, Qt::Key_Up, Qt::Key_Return}, 1},
        {{Qt::Key_Down, Qt::Key_Escape}, -1},
    };
    // With item 5 left out, the first column of ten rows holds items 1 to 4 and 6 to 11. Item 3 is
    // in its third row, and the third row of the next column is item 14, not 13.
    for (const auto& c : cases) {
        EXPECT_EQ(PopupWithKeys(popup, c.keys), c.picked) << c.keys.size() << " keys";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    // Items count from 1, so 0 means that there is no current item.
    popup.Selected = 0;
    EXPECT_EQ(PopupWithKeys(popup, {Qt::Key_Down, Qt::Key_Return}), 1)
        << "without a current item the first arrow goes to the first item";
}

TEST(PopupListKeys, AListOpenedUnderAPointerAtRestStartsOnTheCurrentItem) {
    TVurxPopup popup;
    for (int n = 1; n <= 12; ++n)
        popup.MenuItems << QStringLiteral("Voice %1").arg(n);
    popup.Selected = 7;
    const QPoint listAt(100, 100);
    // Where item 3 opens: the pointer rests there while the list is opened with the keys.
    const QPoint pointer = listAt + QPoint(10, 3 * popup.ItemSpacing - 9 + 3);
    QCursor::setPos(pointer);
    const struct {
        const char* what;
        QPoint moveTo;
        int picked;
    } cases[] = {
        {"the window system's enter under the resting pointer", pointer, 7},
        {"the pointer moved onto item 3", pointer + QPoint(2, 0), 3},
    };
    // The first case reports the pointer where it already was, and the highlight must stay on item
    // 7. The second moves it by two pixels within item 3, which is a real move and takes the
    // highlight over. Return then picks whichever item is highlighted.
    for (const auto& c : cases) {
        QTimer::singleShot(0, [&] {
            QWidget* window = QApplication::activePopupWidget();
            if (!window) {
                ADD_FAILURE() << "no popup window";
                return;
            }
            auto* current = window->findChild<TVurxFlashLabel*>(QStringLiteral("item7"));
            auto* under = window->findChild<TVurxFlashLabel*>(QStringLiteral("item3"));
            // Guards the set-up: if item 3 did not lie under the pointer, the first case would
            // pass without testing anything.
            ASSERT_TRUE(under->geometry().contains(window->mapFromGlobal(pointer)));
            EXPECT_TRUE(current->Highlighted()) << "the keys' place shows as the list opens";
            QTest::mouseMove(window, window->mapFromGlobal(c.moveTo));
            EXPECT_EQ(under->Highlighted(), c.picked == 3) << c.what;
            EXPECT_EQ(current->Highlighted(), c.picked == 7) << c.what;
            QTest::keyClick(window, Qt::Key_Return);
        });
        EXPECT_EQ(popup.Popup(listAt.x(), listAt.y()), c.picked) << c.what;
    }
}

} // namespace
} // namespace sonvirelle
