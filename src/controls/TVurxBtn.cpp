/*
 * Shows one face of a picture grid and moves between its columns as the button is pressed and
 * released. Mouse and keyboard clicks both run through Press and Release, so the handlers are
 * called in the same order: OnMouseDown, OnMouseUp, OnClick. State is the column shown and
 * SwitchedValue the lasting on or off. ShowState passes a change on to the screen, the LED and
 * assistive tools.
 */
#include "TVurxBtn.h"

#include "PictureCells.h"

#include "ControlAccessibility.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace sonvirelle {

TVurxBtn::TVurxBtn(QWidget* parent) : TVurxGraphicControl(parent) {
    resize(21, 21);
    setFocusPolicy(Qt::StrongFocus);
}

void TVurxBtn::SetVurxBitmap(TVurxBmp* holder) {
    Relink(Holder, holder);
}

void TVurxBtn::SetStateLed(TVurxLed* led) {
    // The new LED takes on the button's state at once; the former one keeps the look it had.
    Led = led;
    if (Led)
        Led->SetShining(SwitchedValue);
}

void TVurxBtn::SetButtonMode(ButtonModes mode) {
    Mode = mode;
    // The mode decides how many columns share the picture's width, so the face size must be worked
    // out again.
    HolderChanged();
}

void TVurxBtn::SetSwitched(bool switched) {
    if (Mode != ButtonModes::bmToggle)
        return;
    // Only the resting columns are set, so a pressed look (1 or 3) ends here even if the value
    // stays the same.
    const int state = switched ? 2 : 0;
    // Showing a performance sets every button; only a change is painted.
    const bool changed = switched != SwitchedValue || state != State;
    SwitchedValue = switched;
    State = state;
    // The others are set to false, which does not lead back here, so the calls end after one
    // round.
    if (switched)
        ReleaseGroup();
    if (changed)
        ShowState();
}

void TVurxBtn::SetButtonRows(int rows) {
    if (rows == Rows || rows <= 0)
        return;
    Rows = rows;
    if (Row > Rows - 1)
        Row = Rows - 1;
    HolderChanged();
}

void TVurxBtn::SetAktButtonRow(int row) {
    if (row == Row || row < 0 || row > Rows - 1)
        return;
    Row = row;
    update();
}

QSize TVurxBtn::FaceSize() const {
    const QSize grid = Holder->Size();
    // A toggle picture 84 wide gives faces of 21; pixels left over by the division are not shown.
    return {grid.width() / Columns(), grid.height() / Rows};
}

QSize TVurxBtn::FittedSize(QSize requested) const {
    return Usable(Holder) ? FaceSize() : requested;
}

void TVurxBtn::ShowState() {
    UpdateInReadingOrder();
    if (Led)
        Led->SetShining(SwitchedValue);
    if (Mode == ButtonModes::bmToggle) {
        // These flags name which states changed, not their new values.
        QAccessible::State changed;
        changed.checked = true;
        changed.pressed = true;
        QAccessibleStateChangeEvent event(this, changed);
        NotifyAssistiveTools(event);
    }
}

void TVurxBtn::ReleaseGroup() {
    // Group 0 means no group.
    if (Group == 0 || !parentWidget())
        return;
    const auto siblings = parentWidget()->findChildren<TVurxBtn*>(Qt::FindDirectChildrenOnly);
    for (TVurxBtn* other : siblings)
        if (other != this && other->Group == Group)
            other->SetSwitched(false);
}

void TVurxBtn::paintEvent(QPaintEvent*) {
    if (!Usable(Holder)) {
        DrawPlainRectangle();
        return;
    }
    const QSize face = FaceSize();
    QPainter painter(this);
    PaintInLayoutPixels(painter);
    DrawCell(painter, {0, 0}, Holder->Bitmap(),
             QRect(QPoint(face.width() * State, face.height() * Row), face));
    DrawFocusMark(painter);
}

void TVurxBtn::Click() {
    // A handler may delete the button (closing its window); the flag is only cleared while it
    // lives.
    QPointer<TVurxBtn> alive(this);
    KeyClick = true;
    const QPoint middle = LayoutRect().center();
    Press(middle, Qt::NoModifier);
    if (alive)
        Release(middle, Qt::NoModifier);
    if (alive)
        KeyClick = false;
}

void TVurxBtn::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) {
        TVurxGraphicControl::keyPressEvent(event);
        return;
    }
    // A held key clicks once; its repeats are swallowed.
    if (!event->isAutoRepeat())
        Click();
}

void TVurxBtn::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    Press(LayoutPoint(*event), event->modifiers());
}

void TVurxBtn::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    Release(LayoutPoint(*event), event->modifiers());
}

void TVurxBtn::Press(QPoint at, Qt::KeyboardModifiers modifiers) {
    // Up (0) becomes 1 and on (2) becomes 3; Release relies on this step.
    ++State;
    ShowState();
    if (OnMouseDown)
        OnMouseDown(*this, Qt::LeftButton, modifiers, at.x(), at.y());
}

void TVurxBtn::Release(QPoint at, Qt::KeyboardModifiers modifiers) {
    // Let go outside: the step is taken back, SwitchedValue stays and neither OnMouseUp nor
    // OnClick is called.
    if (!LayoutRect().contains(at)) {
        --State;
        ShowState();
        return;
    }
    if (Mode == ButtonModes::bmNormal) {
        State = 0;
    } else {
        // From 1 the button goes on (2). From 3 it goes off (0) without a group, but stays on in
        // one, so pressing the lit radio button does not clear the group.
        State = (State < 2 || Group != 0) ? 2 : 0;
        ReleaseGroup();
    }
    SwitchedValue = State == 2;
    ShowState();
    if (OnMouseUp)
        OnMouseUp(*this, Qt::LeftButton, modifiers, at.x(), at.y());
    if (OnClick)
        OnClick(*this);
}

} // namespace sonvirelle
