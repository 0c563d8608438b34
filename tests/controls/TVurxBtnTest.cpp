/*
 * Checks push and toggle buttons, their groups and their LEDs through real mouse events on a
 * stage. The fixture builds each button with an LED and counts presses and releases per button, so
 * a test can compare the state, the drawn face and the callbacks raised. Faces come from a grid
 * whose column follows the button's state and whose row is its caption, and each cell's colour
 * tells which one was drawn.
 */
#include "TVurxBtn.h"
#include "SyntheticPictures.h"

#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace sonvirelle {
namespace {

using test::GridColour;

constexpr QSize Face(25, 11);

// Buttons on a stage, each with its LED, drawing from the window's two face grids.
class ButtonStage : public testing::Test {
protected:
    ButtonStage() {
        // Toggles need four columns: 0 is off, 2 is on, and 3 is on while pressed. Push buttons
        // have no lasting on state and need only two.
        ToggleFaces.SetBitmap(test::Grid(4, 35, Face));
        PushFaces.SetBitmap(test::Grid(2, 35, Face));
    }

    TVurxBtn* AddButton(ButtonModes mode, int group = 0, int row = 0) {
        auto* button = new TVurxBtn(&Stage);
        auto* led = new TVurxLed(&Stage);
        led->SetBitmap(test::Grid(2, 1, {13, 7}));
        button->SetButtonMode(mode);
        // The number of rows comes before the row, because a row outside the current grid is
        // refused.
        button->SetButtonRows(35);
        button->SetAktButtonRow(row);
        button->SetVurxBitmap(mode == ButtonModes::bmToggle ? &ToggleFaces : &PushFaces);
        button->SetStateLed(led);
        button->SetGroupIndex(group);
        // Steps of 40 keep the faces, 25 wide, apart, so a click or a picture concerns one button
        // only.
        button->move(10 + 40 * Count, 10);
        led->move(10 + 40 * Count, 30);
        ++Count;
        button->show();
        led->show();
        button->OnMouseDown = [this](TVurxBtn& sender, Qt::MouseButton, Qt::KeyboardModifiers, int,
                                     int) { ++Downs[&sender]; };
        button->OnMouseUp = [this](TVurxBtn& sender, Qt::MouseButton, Qt::KeyboardModifiers, int,
                                   int) { ++Ups[&sender]; };
        return button;
    }

    static QColor ShownFace(TVurxBtn& button) { return test::Shot(button).pixelColor(5, 5); }

    test::Stage Stage;
    TVurxBmp ToggleFaces;
    TVurxBmp PushFaces;
    std::map<TVurxBtn*, int> Downs;
    std::map<TVurxBtn*, int> Ups;
    int Count = 0;
};

TEST_F(ButtonStage, TakesTheSizeOfOneFaceAndShowsItsCaptionRow) {
    TVurxBtn* button = AddButton(ButtonModes::bmToggle, 0, 17);
    EXPECT_EQ(button->size(), Face);
    EXPECT_EQ(ShownFace(*button), GridColour(0, 17));
}

// Within a group a click can switch a button on but not off; only another member's click releases
// it. Group 0 stands for independent buttons, so the third one keeps its state.
TEST_F(ButtonStage, GroupedToggleStaysOnWhenClickedAgainAndAnotherMemberTakesOver) {
    TVurxBtn* first = AddButton(ButtonModes::bmToggle, 1);
    TVurxBtn* second = AddButton(ButtonModes::bmToggle, 1);
    TVurxBtn* independent = AddButton(ButtonModes::bmToggle, 0);
    independent->SetSwitched(true);

    test::ClickAt(*first);
    test::ClickAt(*first);
    EXPECT_TRUE(first->Switched());
    EXPECT_TRUE(first->StateLed()->Shining());

    test::ClickAt(*second);
    EXPECT_FALSE(first->Switched());
    EXPECT_FALSE(first->StateLed()->Shining());
    EXPECT_EQ(first->ButtonState(), 0);
    EXPECT_TRUE(second->Switched());
    EXPECT_TRUE(independent->Switched()) << "group 0 is no group";
    // The second click changed no state but still counts, since the callback reports clicks and
    // not changes.
    EXPECT_EQ(Ups[first], 2);
    EXPECT_EQ(Ups[second], 1);
}

TEST_F(ButtonStage, IndependentToggleFlipsOnEveryClickWithItsLed) {
    TVurxBtn* button = AddButton(ButtonModes::bmToggle);
    for (bool expected : {true, false, true}) {
        test::ClickAt(*button);
        EXPECT_EQ(button->Switched(), expected);
        EXPECT_EQ(button->StateLed()->Shining(), expected);
        EXPECT_EQ(ShownFace(*button), GridColour(expected ? 2 : 0, 0));
    }
}

// The press shows column 3 at once, but the switch happens on release. Letting go at y 40, below
// the face of height 11, cancels it: the look returns to column 2 and only the press was reported.
TEST_F(ButtonStage, ReleaseOutsideRestoresTheLookAndRaisesNothing) {
    TVurxBtn* button = AddButton(ButtonModes::bmToggle);
    button->SetSwitched(true);
    test::PressAt(*button, {3, 3});
    EXPECT_EQ(ShownFace(*button), GridColour(3, 0));
    EXPECT_EQ(Downs[button], 1);
    test::MoveTo(*button, {3, 40});
    test::ReleaseAt(*button, {3, 40});
    EXPECT_EQ(ShownFace(*button), GridColour(2, 0));
    EXPECT_TRUE(button->Switched());
    EXPECT_EQ(Ups[button], 0);
}

// A face of 25 x 11 covers x 0 to 24 and y 0 to 10, so (24, 10) is the last pixel inside, while
// 25, 11 and -1 lie outside.
TEST_F(ButtonStage, ReleaseOnTheLeftEdgeIsInsideAndOneBeyondTheRightEdgeIsOutside) {
    TVurxBtn* button = AddButton(ButtonModes::bmNormal);
    const struct {
        QPoint release;
        int ups;
    } cases[] = {{{0, 5}, 1}, {{24, 10}, 1}, {{25, 5}, 0}, {{5, 11}, 0}, {{-1, 5}, 0}};
    for (const auto& c : cases) {
        // Cleared for each case so that the counts don't add up; reading a missing entry below
        // then gives 0.
        Ups.clear();
        test::PressAt(*button, {5, 5});
        test::ReleaseAt(*button, c.release);
        EXPECT_EQ(Ups[button], c.ups) << c.release.x() << "," << c.release.y();
        EXPECT_EQ(button->ButtonState(), 0);
        EXPECT_FALSE(button->Switched());
    }
}

TEST_F(ButtonStage, RightButtonChangesNothing) {
    TVurxBtn* button = AddButton(ButtonModes::bmToggle);
    test::ClickAt(*button, Qt::RightButton);
    EXPECT_EQ(button->ButtonState(), 0);
    EXPECT_FALSE(button->Switched());
    EXPECT_EQ(Downs[button] + Ups[button], 0);
}

// Setting the state from code obeys the group as a click does, LEDs included, but raises no
// callback.
TEST_F(ButtonStage, SwitchedFromCodeReleasesTheGroupSilentlyAndIsIgnoredByPushButtons) {
    TVurxBtn* first = AddButton(ButtonModes::bmToggle, 5);
    TVurxBtn* second = AddButton(ButtonModes::bmToggle, 5);
    TVurxBtn* push = AddButton(ButtonModes::bmNormal);
    first->SetSwitched(true);
    second->SetSwitched(true);
    EXPECT_FALSE(first->Switched());
    EXPECT_FALSE(first->StateLed()->Shining());
    EXPECT_TRUE(second->StateLed()->Shining());
    push->SetSwitched(true);
    EXPECT_FALSE(push->Switched());
    // Reading with [] would insert an entry, so this holds only because nothing above looks a
    // button up in the map.
    EXPECT_TRUE(Ups.empty());
}

// The two setters treat bad values differently. Fewer rows pull the current row in, from 20 to 9,
// and growing back does not restore it. A row of 35 in a grid of 35 is ignored, not clamped to 34,
// and a row count of 0 is ignored too.
TEST_F(ButtonStage, RowSettersKeepTheRowInsideTheGrid) {
    TVurxBtn* button = AddButton(ButtonModes::bmToggle, 0, 20);
    button->SetButtonRows(10);
    EXPECT_EQ(button->AktButtonRow(), 9);
    button->SetButtonRows(35);
    button->SetAktButtonRow(35);
    EXPECT_EQ(button->AktButtonRow(), 9);
    button->SetButtonRows(0);
    EXPECT_EQ(button->ButtonRows(), 35);
}

TEST_F(ButtonStage, DestroyedHolderAndLedAreUnlinked) {
    // Held by a pointer of its own so that it can be destroyed while the button lives; the
    // fixture's holders last until the test ends.
    auto faces = std::make_unique<TVurxBmp>();
    faces->SetBitmap(test::Grid(2, 35, Face));
    TVurxBtn* button = AddButton(ButtonModes::bmNormal);
    button->SetVurxBitmap(faces.get());
    delete button->StateLed();
    faces.reset();
    EXPECT_EQ(button->VurxBitmap(), nullptr);
    EXPECT_EQ(button->StateLed(), nullptr);
    EXPECT_EQ(ShownFace(*button), QColor(Qt::white)) << "a plain rectangle without faces";
    // Losing its pictures and LED must not stop the button from working.
    test::ClickAt(*button);
    EXPECT_EQ(Ups[button], 1);
}

TEST(VurxLed, ShowsTheRightHalfWhileShining) {
    test::Stage stage;
    auto* led = new TVurxLed(&stage);
    led->SetBitmap(test::Grid(2, 1, {13, 7}));
    led->show();
    // The picture is 26 wide and holds both states side by side, so the LED takes half of that
    // width.
    EXPECT_EQ(led->size(), QSize(13, 7));
    EXPECT_EQ(test::Shot(*led).pixelColor(6, 3), GridColour(0, 0));
    led->SetShining(true);
    EXPECT_EQ(test::Shot(*led).pixelColor(6, 3), GridColour(1, 0));
}

} // namespace
} // namespace sonvirelle
