#pragma once

#include "KeySteps.h"
#include "TVurxGraphicControl.h"
#include "TVurxLabel.h"
#include "VurxEvents.h"

#include <QLabel>
#include <QPointer>

namespace sonvirelle {

enum class TOrientation { slHorizontal, slVertical };

// A thumb dragged along a track: volume faders and small multi-position switches. The drag is
// relative: the value moves by the pointer's distance from where the thumb was grabbed, so
// grabbing the thumb never makes it jump. Position 0 is at the top or left end.
class TVurxSlider : public TVurxGraphicControl {
    Q_OBJECT
public:
    explicit TVurxSlider(QWidget* parent = nullptr);

    bool Transparent() const { return TransparentValue; }
    void SetTransparent(bool transparent);
    TVurxBmp* VurxBitmap() const { return Holder; }
    void SetVurxBitmap(TVurxBmp* holder);
    QLabel* PosLabel() const { return PlainLabel; }
    void SetPosLabel(QLabel* label);
    TVurxLabel* PosVurxLabel() const { return FontLabel; }
    void SetPosVurxLabel(TVurxLabel* label);
    bool PosLabelReverse() const { return LabelReverse; }
    void SetPosLabelReverse(bool reverse);

    int Min() const { return MinValue; }
    void SetMin(int min);
    int Max() const { return MaxValue; }
    void SetMax(int max);
    int Position() const { return PositionValue; }
    void SetPosition(int position);
    int PositionReverse() const { return MaxValue - PositionValue; }
    void SetPositionReverse(int position);
    // Moves Position as the user's hand does (drag, keys, assistive tools): clamped, and when it
    // changes, drawn, labelled and OnChange raised.
    void MoveTo(int position);

    // The value as its label shows it (Max - Position with PosLabelReverse), and its range.
    int ShownValue() const { return LabelReverse ? MaxValue - PositionValue : PositionValue; }
    int ShownMinimum() const { return LabelReverse ? 0 : MinValue; }
    int ShownMaximum() const { return LabelReverse ? MaxValue - MinValue : MaxValue; }
    void MoveShownValueTo(int shown) { MoveTo(LabelReverse ? MaxValue - shown : shown); }
    TOrientation Orientation() const { return OrientationValue; }
    void SetOrientation(TOrientation orientation);

    // Where the thumb is drawn, inside the slider.
    QRect ThumbRect() const;

    TNotifyEvent<TVurxSlider> OnMouseEnter;
    TNotifyEvent<TVurxSlider> OnMouseLeave;
    TNotifyEvent<TVurxSlider> OnChange;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    QSize FittedSize(QSize requested) const override;
    void HolderChanged() override;

private:
    bool Vertical() const { return OrientationValue == TOrientation::slVertical; }
    void Relabel();

    bool TransparentValue = false;
    QPointer<TVurxBmp> Holder;
    QPointer<QLabel> PlainLabel;
    QPointer<TVurxLabel> FontLabel;
    bool LabelReverse = false;
    int MinValue = 0;
    int MaxValue = 100;
    int PositionValue = 0;
    TOrientation OrientationValue = TOrientation::slVertical;

    bool Dragging = false;
    QPoint DragStart;
    int DragStartPosition = 0;
    WheelNotches Wheel;
};

} // namespace sonvirelle
