/*
 * Keeps an integer between two limits, draws it as a thumb's place along a track and changes it by
 * drag, keys or wheel. User input ends in MoveTo, which calls SetPosition and raises OnChange if
 * the value really changed; SetPosition alone redraws, relabels and notifies. A drag works on the
 * position itself, while keys and wheel work on the value as the label shows it, which may run the
 * other way. ThumbRect serves both painting and the hit test, so the two agree.
 */
#include "TVurxSlider.h"

#include "KeySteps.h"
#include "PictureCells.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace sonvirelle {

TVurxSlider::TVurxSlider(QWidget* parent) : TVurxGraphicControl(parent) {
    resize(30, 100);
    setFocusPolicy(Qt::StrongFocus);
}

void TVurxSlider::SetTransparent(bool transparent) {
    TransparentValue = transparent;
    HolderChanged();
}

void TVurxSlider::SetVurxBitmap(TVurxBmp* holder) {
    Relink(Holder, holder);
}

void TVurxSlider::SetPosLabel(QLabel* label) {
    PlainLabel = label;
    Relabel();
}

void TVurxSlider::SetPosVurxLabel(TVurxLabel* label) {
    FontLabel = label;
    Relabel();
}

void TVurxSlider::SetPosLabelReverse(bool reverse) {
    LabelReverse = reverse;
    Relabel();
}

void TVurxSlider::SetMin(int min) {
    MinValue = min;
    if (PositionValue < MinValue) {
        PositionValue = MinValue;
        Relabel();
    }
    update();
}

void TVurxSlider::SetMax(int max) {
    MaxValue = max;
    if (PositionValue > MaxValue) {
        PositionValue = MaxValue;
        Relabel();
    }
    update();
}

void TVurxSlider::SetPosition(int position) {
    // Max is applied last, so if Min lies above Max the result is Max; std::clamp would be
    // undefined there.
    position = std::min(std::max(position, MinValue), MaxValue);
    if (position == PositionValue)
        return;
    PositionValue = position;
    UpdateInReadingOrder();
    Relabel();
    NotifyValueChanged(ShownValue());
}

// Comparing before and after lets SetPosition do the clamping: moving to 120 while already at a
// Max of 100 raises nothing.
void TVurxSlider::MoveTo(int position) {
    const int before = PositionValue;
    SetPosition(position);
    if (PositionValue != before && OnChange)
        OnChange(*this);
}

// Takes a distance from Max: with Max 100, 30 sets Position 70. OnChange is not raised.
void TVurxSlider::SetPositionReverse(int position) {
    SetPosition(MaxValue - position);
}

void TVurxSlider::SetOrientation(TOrientation orientation) {
    OrientationValue = orientation;
    HolderChanged();
}

// The thumb picture fixes the thickness across the track, while the length along it stays as
// requested.
QSize TVurxSlider::FittedSize(QSize requested) const {
    if (!Usable(Holder))
        return requested;
    const QSize thumb = Holder->Size();
    return Vertical() ? QSize(thumb.width(), requested.height())
                      : QSize(requested.width(), thumb.height());
}

void TVurxSlider::HolderChanged() {
    // The keyed thumb is made here, not while painting a drag step.
    if (TransparentValue && Usable(Holder))
        Holder->TransparentCells(Holder->Size());
    TVurxGraphicControl::HolderChanged();
}

// The thumb's leading edge travels the slider's length less the thumb's own. With a height of 100,
// a thumb 20 high and values 0 to 100, the track is 80 and Position 33 gives 26.4, cut to 26. An
// empty range puts the thumb at the start instead of dividing by zero.
QRect TVurxSlider::ThumbRect() const {
    if (!Usable(Holder))
        return {0, 0, 30, 30};
    const QSize thumb = Holder->Size();
    const int range = MaxValue - MinValue;
    const int track =
        Vertical() ? LayoutRect().height() - thumb.height() : LayoutRect().width() - thumb.width();
    const int offset =
        range == 0
            ? 0
            : static_cast<int>(static_cast<double>(track) * (PositionValue - MinValue) / range);
    return Vertical() ? QRect(QPoint(0, offset), thumb) : QRect(QPoint(offset, 0), thumb);
}

void TVurxSlider::Relabel() {
    if (!PlainLabel && !FontLabel)
        return;
    const QString text = QString::number(LabelReverse ? MaxValue - PositionValue : PositionValue);
    if (PlainLabel)
        PlainLabel->setText(text);
    if (FontLabel)
        FontLabel->SetText(text);
}

void TVurxSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintInLayoutPixels(painter);
    if (!TransparentValue) {
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.setBrush(Qt::white);
        // drawRect's outline reaches one pixel past the rectangle's size, so one is taken off to
        // keep it inside.
        painter.drawRect(LayoutRect().adjusted(0, 0, -1, -1));
    }
    if (!Usable(Holder))
        return;
    const QRect thumb = ThumbRect();
    const QPixmap& picture =
        TransparentValue ? Holder->TransparentCells(thumb.size()) : Holder->Bitmap();
    DrawCell(painter, thumb.topLeft(), picture, QRect(QPoint(0, 0), thumb.size()));
    DrawFocusMark(painter);
}

void TVurxSlider::mousePressEvent(QMouseEvent* event) {
    const QPoint at = LayoutPoint(*event);
    const QRect thumb = ThumbRect();
    // The edge one past the thumb counts as on it too.
    const bool onThumb = at.x() >= thumb.left() && at.x() <= thumb.left() + thumb.width() &&
                         at.y() >= thumb.top() && at.y() <= thumb.top() + thumb.height();
    // A press beside the thumb starts no drag and leaves the value alone.
    if (event->button() == Qt::LeftButton && onThumb) {
        Dragging = true;
        DragStart = at;
        DragStartPosition = PositionValue;
    }
}

void TVurxSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Dragging = false;
}

void TVurxSlider::mouseMoveEvent(QMouseEvent* event) {
    // The button state is checked as well, so a drag whose release never arrived does not keep
    // moving the thumb.
    if (!Dragging || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = LayoutPoint(*event);
    const QSize thumb = Usable(Holder) ? Holder->Size() : ThumbRect().size();
    const int track =
        Vertical() ? LayoutRect().height() - thumb.height() : LayoutRect().width() - thumb.width();
    // A thumb as long as the slider has nowhere to go, and the division below needs a track.
    if (track == 0)
        return;
    const int moved = Vertical() ? at.y() - DragStart.y() : at.x() - DragStart.x();
    // Halves round to the even step.
    const auto delta = static_cast<int>(
        std::nearbyint(static_cast<double>(moved * (MaxValue - MinValue)) / track));
    // The change is measured from the grab, not from the last event, so rounding does not add up.
    // On a track of 80 with values 0 to 100, 8 pixels make 10 steps; MoveTo clamps what goes
    // beyond the ends.
    MoveTo(DragStartPosition + delta);
}

void TVurxSlider::keyPressEvent(QKeyEvent* event) {
    // Value and limits are all taken as shown, so with LabelReverse the keys follow the label's
    // number rather than Position.
    const std::optional<int> target =
        SteppedValue(event->key(), ShownValue(), ShownMinimum(), ShownMaximum());
    if (!target) {
        TVurxGraphicControl::keyPressEvent(event);
        return;
    }
    MoveShownValueTo(*target);
}

void TVurxSlider::wheelEvent(QWheelEvent* event) {
    // Accepted even without a step, so that the event does not pass on to a parent widget. With
    // LabelReverse, Max 100 and Position 30, one notch up takes the shown 70 to 71, which is
    // Position 29.
    event->accept();
    // Away from the user moves the fader up, as Up does.
    if (const int notches = Wheel.Take(*event); notches != 0)
        MoveShownValueTo(std::clamp(ShownValue() + notches, ShownMinimum(), ShownMaximum()));
}

void TVurxSlider::enterEvent(QEnterEvent* event) {
    TVurxGraphicControl::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter(*this);
}

void TVurxSlider::leaveEvent(QEvent* event) {
    TVurxGraphicControl::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave(*this);
}

} // namespace sonvirelle
