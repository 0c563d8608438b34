#pragma once

#include "TVurxGraphicControl.h"
#include "TVurxLed.h"
#include "VurxEvents.h"

#include <QPointer>

namespace sonvirelle {

enum class ButtonModes { bmNormal, bmToggle };

// A push or toggle button drawn from a grid of faces: one row per caption, one column per look
// (0 up, 1 pressed, 2 on, 3 on and pressed). Toggle buttons with the same GroupIndex under the
// same parent behave as radio buttons. The widget keeps the mouse while its left button is held,
// so dragging off and releasing outside cancels the click.
class TVurxBtn : public TVurxGraphicControl {
    Q_OBJECT
public:
    explicit TVurxBtn(QWidget* parent = nullptr);

    TVurxBmp* VurxBitmap() const { return Holder; }
    void SetVurxBitmap(TVurxBmp* holder);

    TVurxLed* StateLed() const { return Led; }
    void SetStateLed(TVurxLed* led);

    ButtonModes ButtonMode() const { return Mode; }
    void SetButtonMode(ButtonModes mode);

    bool Switched() const { return SwitchedValue; }
    void SetSwitched(bool switched);

    int ButtonRows() const { return Rows; }
    void SetButtonRows(int rows);

    int AktButtonRow() const { return Row; }
    void SetAktButtonRow(int row);

    int GroupIndex() const { return Group; }
    void SetGroupIndex(int group) { Group = group; }

    // The face column shown.
    int ButtonState() const { return State; }

    // A left-button click in the button's middle, with every event it raises: what Space and
    // Enter do, and assistive tools' press action.
    void Click();
    // True while a click from the keyboard or an assistive tool is being handled, so that a list
    // the click opens can appear at the button rather than at the mouse pointer.
    bool ClickedWithoutMouse() const { return KeyClick; }

    TMouseEvent<TVurxBtn> OnMouseDown;
    TMouseEvent<TVurxBtn> OnMouseUp;
    TNotifyEvent<TVurxBtn> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QSize FittedSize(QSize requested) const override;

private:
    int Columns() const { return Mode == ButtonModes::bmToggle ? 4 : 2; }
    QSize FaceSize() const;
    void ShowState();
    void ReleaseGroup();
    void Press(QPoint at, Qt::KeyboardModifiers modifiers);
    void Release(QPoint at, Qt::KeyboardModifiers modifiers);

    QPointer<TVurxBmp> Holder;
    QPointer<TVurxLed> Led;
    ButtonModes Mode = ButtonModes::bmNormal;
    bool SwitchedValue = false;
    int Rows = 1;
    int Row = 0;
    int Group = 0;
    int State = 0;
    bool KeyClick = false;
};

} // namespace sonvirelle
