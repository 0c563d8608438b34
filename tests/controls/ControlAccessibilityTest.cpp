/*
 * Tests the controls as a screen reader meets them: through Qt's accessibility interfaces for what
 * it can read and do, and through the recorded events for what it is told. The fixture installs
 * Record as the watcher before a test makes its controls, and Record fills the list that Count
 * searches. Changes and Clicks count the controls' own callbacks, which tells a change made
 * through an interface from one made by the program.
 */
#include "ControlAccessibility.h"
#include "SyntheticPictures.h"
#include "TVurxBtn.h"
#include "TVurxLCD.h"
#include "TVurxPopup.h"
#include "TVurxPoti.h"
#include "TVurxSlider.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace sonvirelle {
namespace {

// Holds just the two values the tests compare, because the event itself belongs to its sender. The
// pointer is compared and not followed, so it may outlast its control.
struct Heard {
    QObject* Object;
    QAccessible::Event Type;
};

// What a screen reader would be told: every accessibility event of the program while a test runs.
std::vector<Heard>& Events() {
    // Record is a plain function with no fixture at hand, so the list lives here for the whole
    // program and is cleared for each test.
    static std::vector<Heard> events;
    return events;
}

void Record(QAccessibleEvent* event) {
    Events().push_back({event->object(), event->type()});
}

// Counts events raised for this very object; those of its children are not included.
int Count(QObject* object, QAccessible::Event type) {
    int count = 0;
    for (const Heard& heard : Events())
        count += heard.Object == object && heard.Type == type ? 1 : 0;
    return count;
}

class AccessibleControls : public testing::Test {
protected:
    AccessibleControls() {
        // Emptied first, so that a test does not count what an earlier one left.
        Events().clear();
        SetAccessibilityWatcher(Record);
        Strip.SetBitmap(test::Strip(109, {25, 25}));
        Thumb.SetBitmap(test::Strip(1, {18, 23}));
        // The 35 is also the number of rows AddButton gives its buttons.
        Faces.SetBitmap(test::Grid(4, 35, {25, 11}));
    }
    // The watcher is shared by the whole program. Taking it out here also keeps the controls'
    // destruction, which follows, out of the list.
    ~AccessibleControls() override { SetAccessibilityWatcher(nullptr); }

    // Qt keeps the interface for as long as its object lives; the caller must not delete it.
    static QAccessibleInterface& Of(QObject* object) {
        QAccessibleInterface* found = QAccessible::queryAccessibleInterface(object);
        EXPECT_NE(found, nullptr);
        return *found;
    }
    static QAccessibleValueInterface& ValueOf(QObject* object) {
        QAccessibleValueInterface* value = Of(object).valueInterface();
        EXPECT_NE(value, nullptr);
        return *value;
    }

    // The button belongs to Stage. Its clicks are counted in OnMouseUp, the handler a real mouse
    // would reach, so an accessible press has to take the same way to be counted.
    TVurxBtn* AddButton(ButtonModes mode, int group = 0) {
        auto* button = new TVurxBtn(&Stage);
        button->SetButtonMode(mode);
        button->SetButtonRows(35);
        button->SetVurxBitmap(&Faces);
        button->SetGroupIndex(group);
        button->OnMouseUp = [this](TVurxBtn&, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            ++Clicks;
        };
        button->show();
        return button;
    }

    test::Stage Stage;
    TVurxBmp Strip;
    TVurxBmp Thumb;
    TVurxBmp Faces;
    // Back at zero in each test, since a fixture is built anew for it.
    int Changes = 0;
    int Clicks = 0;
};

TEST_F(AccessibleControls, AKnobIsADialWhoseValueCanBeReadAndSetLikeTurningIt) {
    auto* knob = new TVurxPoti(&Stage);
    knob->SetVurxBitmap(&Strip);
    knob->SetMinimum(1);
    // The text is the position plus this offset, the number behind the value interface is the
    // position itself: 64 reads as "0", without a sign, and 100 as "+36".
    knob->SetPosLabelOffset(-64);
    knob->SetPosLabelPositiveSign(true);
    knob->setAccessibleName(QStringLiteral("Layer 1 LFO speed"));
    knob->OnChange = [this](TVurxPoti&) { ++Changes; };
    knob->show();

    QAccessibleInterface& dial = Of(knob);
    EXPECT_EQ(dial.role(), QAccessible::Dial);
    EXPECT_EQ(dial.text(QAccessible::Name), QStringLiteral("Layer 1 LFO speed"));
    EXPECT_EQ(dial.text(QAccessible::Value), QStringLiteral("0"));
    EXPECT_TRUE(dial.state().focusable);
    QAccessibleValueInterface& value = ValueOf(knob);
    EXPECT_EQ(value.minimumValue().toInt(), 1);
    EXPECT_EQ(value.maximumValue().toInt(), 127);
    EXPECT_EQ(value.currentValue().toInt(), 64);

    value.setCurrentValue(100);
    EXPECT_EQ(knob->Position(), 100);
    EXPECT_EQ(dial.text(QAccessible::Value), QStringLiteral("+36"));
    EXPECT_EQ(Changes, 1) << "set from outside acts as the user's hand";
    EXPECT_EQ(Count(knob, QAccessible::ValueChanged), 1);
    value.setCurrentValue(100);
    // Clamped to 127. The repeated 100 before it changes nothing, so the two calls together add
    // one change.
    value.setCurrentValue(500);
    EXPECT_EQ(knob->Position(), 127);
    EXPECT_EQ(Changes, 2) << "an unchanged value raises nothing; an outside one is clamped";

    knob->SetPosition(20);
    EXPECT_EQ(Changes, 2) << "a value set by the program is no user change";
    // Three in all: for 100, for 127 and for the 20 just set.
    EXPECT_EQ(Count(knob, QAccessible::ValueChanged), 3) << "but a screen reader still hears it";
}

TEST_F(AccessibleControls, AFaderIsASliderCountingAsItsLabelDoes) {
    auto* fader = new TVurxSlider(&Stage);
    fader->SetVurxBitmap(&Thumb);
    fader->resize(18, 143);
    fader->SetMax(127);
    // The label counts from the other end, as maximum minus position, and the accessible value
    // follows the label: 100 stands for position 27.
    fader->SetPosLabelReverse(true);
    fader->SetPositionReverse(100);
    fader->OnChange = [this](TVurxSlider&) { ++Changes; };
    fader->show();

    EXPECT_EQ(Of(fader).role(), QAccessible::Slider);
    EXPECT_EQ(Of(fader).text(QAccessible::Value), QStringLiteral("100"));
    QAccessibleValueInterface& value = ValueOf(fader);
    EXPECT_EQ(value.currentValue().toInt(), 100);
    EXPECT_EQ(value.minimumValue().toInt(), 0);
    EXPECT_EQ(value.maximumValue().toInt(), 127);
    // Drops what setting up the fader raised, so that the count below is for one change.
    Events().clear();
    value.setCurrentValue(120);
    // 127 - 120 = 7.
    EXPECT_EQ(fader->Position(), 7);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Count(fader, QAccessible::ValueChanged), 1);
}

TEST_F(AccessibleControls, ButtonsArePushOrToggleButtonsWithTheirStateAndAPressAction) {
    TVurxBtn* push = AddButton(ButtonModes::bmNormal);
    TVurxBtn* first = AddButton(ButtonModes::bmToggle, 1);
    TVurxBtn* second = AddButton(ButtonModes::bmToggle, 1);
    // Switched on beforehand, so that there is something for the group to release.
    first->SetSwitched(true);

    QAccessibleInterface& pushed = Of(push);
    EXPECT_EQ(pushed.role(), QAccessible::Button);
    EXPECT_FALSE(pushed.state().checkable);
    ASSERT_NE(pushed.actionInterface(), nullptr);
    EXPECT_EQ(pushed.actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::pressAction()});
    pushed.actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Clicks, 1);
    // The action is a full press and release: the button is up again afterwards.
    EXPECT_EQ(push->ButtonState(), 0);

    QAccessibleInterface& toggled = Of(second);
    EXPECT_TRUE(toggled.state().checkable);
    EXPECT_FALSE(toggled.state().checked);
    Events().clear();
    // The toggle action goes through OnMouseUp as well, hence the second click.
    toggled.actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(Clicks, 2);
    EXPECT_TRUE(toggled.state().checked);
    EXPECT_FALSE(Of(first).state().checked) << "its group released the other";
    // At least one, as it is left open how many events a change of state raises.
    EXPECT_GE(Count(first, QAccessible::StateChanged), 1);
    EXPECT_GE(Count(second, QAccessible::StateChanged), 1);
}

TEST_F(AccessibleControls, AnLcdIsTextThatReportsEachChange) {
    auto* display = new TVurxLCD(&Stage);
    display->SetLCDColumns(20);
    display->setAccessibleName(QStringLiteral("Performance display"));
    display->show();
    // "001 InitPerf" and its eight blanks fill the 20 columns, so "overflow" is cut off, and the
    // blanks at the end are not reported either. Both lines set in one call make one event.
    display->SetText({QStringLiteral("001 InitPerf        overflow"), QStringLiteral("Pf Piano")});

    QAccessibleInterface& text = Of(display);
    EXPECT_EQ(text.role(), QAccessible::StaticText);
    EXPECT_EQ(text.text(QAccessible::Name), QStringLiteral("Performance display"));
    EXPECT_EQ(text.text(QAccessible::Value), QStringLiteral("001 InitPerf\nPf Piano"))
        << "as shown: cut to the columns";
    ASSERT_NE(text.textInterface(), nullptr);
    EXPECT_EQ(text.textInterface()->text(0, 3), QStringLiteral("001"));
    EXPECT_EQ(Count(display, QAccessible::TextUpdated), 1);

    display->SetLine(2, QStringLiteral("Receiving"));
    display->SetLine(2, QStringLiteral("Receiving"));
    EXPECT_EQ(Count(display, QAccessible::TextUpdated), 2) << "only a change is reported";
    display->SetActive(false);
    EXPECT_EQ(text.text(QAccessible::Value), QString()) << "a dark display shows nothing";
}

TEST_F(AccessibleControls, ThePopupListIsAMenuWhoseItemsCanBePicked) {
    TVurxPopup popup;
    popup.MenuItems = {QStringLiteral("Off"), QStringLiteral("Cutoff"), QStringLiteral("Reso")};
    popup.Selected = 1;
    QString role;
    QStringList names;
    // Popup does not return until the list is closed, so the open list is examined from a timer
    // queued before the call. The results go into variables and are compared afterwards, where
    // they would still be empty if the timer had not run.
    QTimer::singleShot(0, [&] {
        QWidget* window = QApplication::activePopupWidget();
        ASSERT_NE(window, nullptr);
        QAccessibleInterface& menu = Of(window);
        role = menu.role() == QAccessible::PopupMenu ? "menu" : "other";
        EXPECT_GE(Count(window->findChild<TVurxFlashLabel*>("item1"), QAccessible::Focus), 1)
            << "the current item is announced when the list opens";
        QAccessibleInterface* picked = nullptr;
        for (int i = 0; i < menu.childCount(); ++i) {
            QAccessibleInterface* item = menu.child(i);
            EXPECT_EQ(item->role(), QAccessible::MenuItem);
            names << item->text(QAccessible::Name);
            // Picked by its name, as a screen reader's user would, and not by its place.
            if (item->text(QAccessible::Name) == QStringLiteral("Reso"))
                picked = item;
        }
        ASSERT_NE(picked, nullptr);
        picked->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    });
    // The pick ends the call. "Reso" is the third item and gives 3, so the result counts from one.
    EXPECT_EQ(popup.Popup(50, 50), 3);
    EXPECT_EQ(role, QStringLiteral("menu"));
    EXPECT_EQ(names, (QStringList{"Off", "Cutoff", "Reso"}));
}

} // namespace
} // namespace sonvirelle
