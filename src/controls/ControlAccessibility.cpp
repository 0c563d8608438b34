/*
 * Describes the custom controls to screen readers and similar tools. Once
 * InstallControlAccessibility has registered ControlInterface, Qt calls it for an object and gets
 * an adapter chosen by class name. The adapters keep no copy of a control's state: they read it on
 * each query, and actions go through the control's own methods. Change events take a separate way
 * through NotifyAssistiveTools, which shows them to an optional watcher and then to Qt.
 */
#include "ControlAccessibility.h"

#include "TVurxBtn.h"
#include "TVurxFlashLabel.h"
#include "TVurxLCD.h"
#include "TVurxLabel.h"
#include "TVurxPopup.h"
#include "TVurxPoti.h"
#include "TVurxSlider.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace sonvirelle {

namespace {

// A control with a value inside a range: read, and set as the user's hand sets it.
template <class Control>
class RangeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    RangeAccessible(Control* control, QAccessible::Role role) : QAccessibleWidget(control, role) {}

    // Qt uses the returned address as the interface it asked for, so the cast to that base is
    // needed: with two base classes, a plain this would point at the wrong one.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The value is read out as the control shows it, which may differ from the bare number in
    // currentValue.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return ShownText();
        return QAccessibleWidget::text(kind);
    }

    // Values are set as whole numbers, so 1 is the smallest change that has an effect.
    QVariant minimumStepSize() const override { return 1; }

protected:
    // The cast holds because the constructor takes nothing but a Control.
    Control& Widget() const { return *static_cast<Control*>(widget()); }
    virtual QString ShownText() const = 0;
};

// Range and current value are positions of the knob, while the spoken value is its ValueText. A
// set value that cannot be read as a number arrives as 0.
class KnobAccessible : public RangeAccessible<TVurxPoti> {
public:
    explicit KnobAccessible(TVurxPoti* knob) : RangeAccessible(knob, QAccessible::Dial) {}

    QVariant currentValue() const override { return Widget().Position(); }
    void setCurrentValue(const QVariant& value) override { Widget().TurnTo(value.toInt()); }
    QVariant maximumValue() const override { return Widget().Maximum(); }
    QVariant minimumValue() const override { return Widget().Minimum(); }

protected:
    QString ShownText() const override { return Widget().ValueText(); }
};

// Faders count as their labels do, so the top of a volume fader is its highest value.
class SliderAccessible : public RangeAccessible<TVurxSlider> {
public:
    explicit SliderAccessible(TVurxSlider* slider) : RangeAccessible(slider, QAccessible::Slider) {}

    QVariant currentValue() const override { return Widget().ShownValue(); }
    void setCurrentValue(const QVariant& value) override {
        Widget().MoveShownValueTo(value.toInt());
    }
    QVariant maximumValue() const override { return Widget().ShownMaximum(); }
    QVariant minimumValue() const override { return Widget().ShownMinimum(); }

protected:
    QString ShownText() const override { return QString::number(Widget().ShownValue()); }
};

// Serves plain and toggle buttons alike: the mode decides which action is offered and whether a
// checked state is reported, but both actions end in the same Click.
class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(TVurxBtn* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Only a toggle button has a lasting on or off to report; others stay uncheckable.
        if (Toggle()) {
            state.checkable = true;
            state.checked = Button().Switched();
        }
        // Odd states count as pressed: 1 and 3 do, 0 and 2 do not.
        state.pressed = Button().ButtonState() % 2 == 1;
        return state;
    }

    QStringList actionNames() const override { return {Toggle() ? toggleAction() : pressAction()}; }

    void doAction(const QString& action) override {
        // Both names are accepted whatever the mode, although actionNames offers only one of them.
        if (action == pressAction() || action == toggleAction())
            Button().Click();
    }

    QStringList keyBindingsForAction(const QString&) const override {
        return {QStringLiteral("Space")};
    }

private:
    TVurxBtn& Button() const { return *static_cast<TVurxBtn*>(widget()); }
    bool Toggle() const { return Button().ButtonMode() == ButtonModes::bmToggle; }
};

// Read-only text: what a display or label shows, its lines one below the other.
class TextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TextAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        // The shown text is the value in every case, but the name only when the widget has none of
        // its own, so a name given to a display is not hidden by its contents.
        if (kind == QAccessible::Value)
            return Shown();
        if (kind == QAccessible::Name) {
            const QString name = QAccessibleWidget::text(kind);
            return name.isEmpty() ? Shown() : name;
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        return state;
    }

    // The text has neither selection nor caret, so the range is empty, the caret stays at 0 and
    // the setters do nothing.
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // The end offset is exclusive: 2 and 5 give the three characters at 2, 3 and 4.
    QString text(int startOffset, int endOffset) const override {
        return Shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    // No character geometry is offered: the rectangle is empty and offsetAtPoint finds no
    // character.
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // The whole text is one run without attributes, so the range covers all of it at whichever
    // offset is asked.
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    // Tells the two supported controls apart at run time, as the adapter is made from a plain
    // QWidget; another widget would give an empty text.
    QString Shown() const {
        if (auto* display = qobject_cast<TVurxLCD*>(widget()))
            return display->ShownText();
        if (auto* label = qobject_cast<TVurxLabel*>(widget()))
            return label->Text();
        return {};
    }
};

// The popup list's items are menu items; elsewhere a flash label is a link.
class FlashLabelAccessible : public QAccessibleWidget {
public:
    // The role is settled here, once, by the window the label stands in at that moment.
    explicit FlashLabelAccessible(TVurxFlashLabel* label)
        : QAccessibleWidget(label, InPopup(label) ? QAccessible::MenuItem : QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name)
            return Label().text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = true;
        // Focus follows the label's highlight rather than the keyboard focus Qt tracks, so the
        // highlighted item is the one announced.
        state.focused = Label().Highlighted();
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        // Without an OnClick the action does nothing.
        if (action == pressAction() && Label().OnClick)
            Label().OnClick(Label());
    }

private:
    // Static because the constructor calls it while the base class is not yet set up.
    static bool InPopup(const QWidget* label) {
        return label->window()->objectName() == QLatin1String(TVurxPopup::PopupListName);
    }
    TVurxFlashLabel& Label() const { return *static_cast<TVurxFlashLabel*>(widget()); }
};

AccessibilityWatcher Watcher = nullptr;

// Qt asks with the object's class name and then with those of its base classes, so the casts also
// hold for derived controls. Null means no adapter for this name and lets Qt look further. Qt
// takes ownership of a returned adapter.
QAccessibleInterface* ControlInterface(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    if (className == QLatin1String("sonvirelle::TVurxPoti"))
        return new KnobAccessible(static_cast<TVurxPoti*>(widget));
    if (className == QLatin1String("sonvirelle::TVurxSlider"))
        return new SliderAccessible(static_cast<TVurxSlider*>(widget));
    if (className == QLatin1String("sonvirelle::TVurxBtn"))
        return new ButtonAccessible(static_cast<TVurxBtn*>(widget));
    if (className == QLatin1String("sonvirelle::TVurxLCD") ||
        className == QLatin1String("sonvirelle::TVurxLabel"))
        return new TextAccessible(widget);
    if (className == QLatin1String("sonvirelle::TVurxFlashLabel"))
        return new FlashLabelAccessible(static_cast<TVurxFlashLabel*>(widget));
    // The popup list is a plain QWidget, so only its object name sets it apart; without that
    // check, other widgets reaching this class name would become menus too.
    if (className == QLatin1String("QWidget") &&
        widget->objectName() == QLatin1String(TVurxPopup::PopupListName))
        return new QAccessibleWidget(widget, QAccessible::PopupMenu);
    return nullptr;
}

} // namespace

void InstallControlAccessibility() {
    // The static is initialised once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(ControlInterface);
        return true;
    }();
    (void)installed;
}

// The watcher sees the event before Qt does. The event stays the caller's, so a watcher may use
// the pointer only during the call.
void NotifyAssistiveTools(QAccessibleEvent& event) {
    if (Watcher != nullptr)
        Watcher(&event);
    QAccessible::updateAccessibility(&event);
}

// There is one watcher at a time: a new one replaces the last, and null ends the watching.
void SetAccessibilityWatcher(AccessibilityWatcher watcher) {
    Watcher = watcher;
}

} // namespace sonvirelle
