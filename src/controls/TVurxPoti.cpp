/*
 * Turns a bounded integer into a frame of a picture strip and into label text, and turns pointer
 * angle, keys and wheel back into that integer. User input ends in TurnTo, which goes through
 * SetPosition and then raises OnChange; SetPosition itself raises no OnChange, so code can set the
 * value without it counting as a user's move. Redraw picks the frame and Relabel writes ValueText
 * into the linked labels. Between BeginUpdate and EndUpdate both only record that they are wanted.
 */
#include "TVurxPoti.h"

#include "CommaText.h"
#include "KeySteps.h"
#include "PictureCells.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace sonvirelle {

namespace {

constexpr int RangeLimit = 65535;
constexpr int MaximumImageCount = 270;
constexpr int MaximumDigits = 5;

// Fixed-point text with the decimal point always a full stop, whatever the user's locale;
// halves round away from zero and a value that rounds to zero shows no minus sign.
QString FixedPointText(double value, int digits, bool& positive) {
    const double scale = std::pow(10.0, digits);
    // With one digit, -12.34 scales to -123.4 and rounds to -123; the magnitude is then split into
    // 12 and 3 and gives "-12.3".
    const auto scaled = static_cast<long long>(std::llround(value * scale));
    // The sign is judged after rounding, so 0.04 at one digit counts as zero and ValueText puts no
    // plus before it.
    positive = scaled > 0;
    const long long magnitude = std::llabs(scaled);
    const auto unit = static_cast<long long>(scale);
    QString text = QString::number(magnitude / unit);
    // The remainder loses its leading zeros: 0.05 at two digits leaves 5, which must be padded to
    // "05".
    if (digits > 0)
        text += u'.' + QString::number(magnitude % unit).rightJustified(digits, u'0');
    return scaled < 0 ? u'-' + text : text;
}

bool IsBlankOrControl(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= 32;
}

// Cuts characters 1 to 32 from both ends and leaves those inside. Text made up only of them comes
// back empty, as first meets last.
QString TrimBlanksAndControls(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlankOrControl(text[first]))
        ++first;
    while (last > first && IsBlankOrControl(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

} // namespace

TVurxPoti::TVurxPoti(QWidget* parent) : TVurxGraphicControl(parent) {
    resize(25, 25);
    // Without tracking, moves would arrive only while a button is held and OnMouseMove would stay
    // silent during hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Frame starts at 0, so the index for the default position has to be worked out once here.
    Redraw();
}

void TVurxPoti::SetPosLabel(QLabel* label) {
    PlainLabel = label;
    Relabel();
}

void TVurxPoti::SetPosVurxLabel(TVurxLabel* label) {
    FontLabel = label;
    Relabel();
}

void TVurxPoti::SetPosLabelAdding(const QString& adding) {
    Adding = adding;
    Relabel();
}

void TVurxPoti::SetPosLabelPositiveSign(bool positiveSign) {
    PositiveSign = positiveSign;
    Relabel();
}

void TVurxPoti::SetPosLabelOffset(int offset) {
    Offset = offset;
    Relabel();
}

void TVurxPoti::SetPosLabelDivisor(double divisor) {
    // A divisor of 1 means no scaling: ValueText then writes a whole number and Digits has no
    // effect.
    Divisor = divisor < 1.0 ? 1.0 : divisor;
    Relabel();
}

void TVurxPoti::SetPosLabelDigits(int digits) {
    Digits = std::clamp(digits, 0, MaximumDigits);
    Relabel();
}

void TVurxPoti::SetVurxBitmap(TVurxBmp* holder) {
    Relink(Holder, holder);
}

void TVurxPoti::SetTransparent(bool transparent) {
    TransparentValue = transparent;
    HolderChanged();
}

// Keeps Maximum at least one above Minimum, because Redraw divides by their difference. A position
// pulled down to the new limit is relabelled, but neither OnChange nor NotifyValueChanged is
// called.
void TVurxPoti::SetMaximum(int maximum) {
    if (maximum <= MinimumValue)
        maximum = MinimumValue + 1;
    MaximumValue = std::min(maximum, RangeLimit);
    if (PositionValue > MaximumValue) {
        PositionValue = MaximumValue;
        Relabel();
    }
    Redraw();
}

// The counterpart of SetMaximum: with Maximum 127, a request for 200 becomes 126, and a position
// of 64 is lifted to 126.
void TVurxPoti::SetMinimum(int minimum) {
    if (minimum >= MaximumValue)
        minimum = MaximumValue - 1;
    MinimumValue = std::max(minimum, -RangeLimit);
    if (PositionValue < MinimumValue) {
        PositionValue = MinimumValue;
        Relabel();
    }
    Redraw();
}

void TVurxPoti::SetPosition(int position) {
    position = std::clamp(position, MinimumValue, MaximumValue);
    // Showing a performance sets every knob; one that keeps its value keeps its picture and text.
    if (position == PositionValue)
        return;
    PositionValue = position;
    Redraw();
    Relabel();
    NotifyValueChanged(PositionValue);
}

// The clamped target is compared first, so pushing on against an end stop raises no OnChange. When
// it is raised, the position is already the new one.
void TVurxPoti::TurnTo(int position) {
    if (std::clamp(position, MinimumValue, MaximumValue) == PositionValue)
        return;
    SetPosition(position);
    if (OnChange)
        OnChange(*this);
}

// A non-empty list replaces the numeric text, and the position then only picks an entry. An empty
// string brings the numbers back.
void TVurxPoti::SetMapList(const QString& mapList) {
    MapText = mapList;
    MapEntries = SplitCommaText(mapList);
    Relabel();
}

void TVurxPoti::SetImageCount(int imageCount) {
    Images = std::clamp(imageCount, 1, MaximumImageCount);
    // The frame size depends on the count, so keyed frames are made at the new size before Redraw
    // picks the index.
    HolderChanged();
    Redraw();
}

// The pair is not meant to be nested: a second BeginUpdate clears the requests recorded so far,
// and the first EndUpdate resumes drawing.
void TVurxPoti::BeginUpdate() {
    UpdatesEnabled = false;
    RepaintPending = false;
    LabelPending = false;
}

void TVurxPoti::EndUpdate() {
    // This must come before the calls below, or they would only record themselves again.
    UpdatesEnabled = true;
    if (RepaintPending)
        Redraw();
    if (LabelPending)
        Relabel();
}

// Needs a usable holder, which callers check first. The division drops a remainder: a strip 1100
// wide with 109 frames gives frames 10 wide and leaves 10 columns unused.
QSize TVurxPoti::FrameSize() const {
    const QSize strip = Holder->Size();
    return {strip.width() / Images, strip.height()};
}

QSize TVurxPoti::FittedSize(QSize requested) const {
    return Usable(Holder) ? FrameSize() : requested;
}

void TVurxPoti::HolderChanged() {
    // Keyed frames are made here, not while painting a drag step.
    if (TransparentValue && Usable(Holder))
        Holder->TransparentCells(FrameSize());
    TVurxGraphicControl::HolderChanged();
}

void TVurxPoti::Redraw() {
    if (!UpdatesEnabled) {
        RepaintPending = true;
        return;
    }
    // The order of the operations keeps the frames the instrument's layouts were drawn for.
    const double share = static_cast<double>(PositionValue - MinimumValue) /
                         static_cast<double>(MaximumValue - MinimumValue);
    // Position 64 in 0 to 127 is 0.5039 of the way, or 54.9 of 109 frames, cut to 54. At Maximum
    // the product reaches the count itself, so it is held at the last frame, 108.
    const int frame = std::min(static_cast<int>(share * 100.0 * (Images / 100.0)), Images - 1);
    if (frame == Frame)
        return;
    Frame = frame;
    UpdateInReadingOrder();
}

QString TVurxPoti::ValueText() const {
    QString text;
    if (!MapText.isEmpty()) {
        if (!MapEntries.isEmpty()) {
            // The index counts from Minimum: with Minimum 1, Offset 0 and Position 3 it is 2, the
            // third entry. Beyond either end of the list the nearest entry is shown.
            const auto index = std::clamp<qsizetype>(PositionValue + Offset - MinimumValue, 0,
                                                     MapEntries.size() - 1);
            text = TrimBlanksAndControls(MapEntries[index]);
        }
    } else {
        bool positive = false;
        if (Divisor > 1.0) {
            text = FixedPointText((PositionValue + Offset) / Divisor, Digits, positive);
        } else {
            const int shown = PositionValue + Offset;
            text = QString::number(shown);
            positive = shown > 0;
        }
        if (PositiveSign && positive)
            text.prepend(u'+');
    }
    // Text containing THRU in any letter case stands for itself and gets no unit.
    if (!text.toUpper().contains(u"THRU"))
        text += Adding;
    return text;
}

void TVurxPoti::Relabel() {
    if (!UpdatesEnabled) {
        LabelPending = true;
        return;
    }
    if (!PlainLabel && !FontLabel)
        return;
    const QString text = ValueText();
    if (PlainLabel)
        PlainLabel->setText(text);
    if (FontLabel)
        FontLabel->SetText(text);
}

// Only the direction from the centre matters, not the distance. With 0 to 127, pointing left is 90
// degrees and gives 21, up is 180 and gives 63, right is 270 and gives 105. In the gap at the
// bottom the left half gives Minimum and the right half Maximum; the exact centre gives Minimum.
int TVurxPoti::ValueAtPoint(QPoint point) const {
    const int dx = point.x() - LayoutRect().width() / 2;
    const int dy = point.y() - LayoutRect().height() / 2;
    const double radius = std::hypot(dx, dy);
    int steps = 0;
    if (radius > 0) {
        // Degrees clockwise from straight down; straight down itself counts as 360.
        const double rise = std::asin(dy / radius) * 180.0 / std::numbers::pi;
        const double angle = dx >= 0 ? std::abs(rise + 270.0) : std::abs(rise - 90.0);
        // 316 rather than 315 so the last step does not hang on rounding.
        const double sweep = std::clamp(angle, 45.0, 316.0) - 45.0;
        if (sweep > 0)
            steps = static_cast<int>(sweep * (MaximumValue - MinimumValue) / 270.0);
    }
    return std::clamp(MinimumValue + steps, MinimumValue, MaximumValue);
}

void TVurxPoti::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintInLayoutPixels(painter);
    if (!Usable(Holder)) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards on each side keeps the whole outline inside the rectangle.
        painter.drawEllipse(QRectF(LayoutRect()).adjusted(0.5, 0.5, -0.5, -0.5));
        DrawFocusMark(painter);
        return;
    }
    const QSize frame = FrameSize();
    const QPixmap& strip = TransparentValue ? Holder->TransparentCells(frame) : Holder->Bitmap();
    DrawCell(painter, {0, 0}, strip, QRect(QPoint(frame.width() * Frame, 0), frame));
    DrawFocusMark(painter);
}

// A press alone does not turn the knob; the first move after it does, straight to the pointer's
// angle.
void TVurxPoti::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Dragging = true;
    const QPoint at = LayoutPoint(*event);
    if (OnMouseDown)
        OnMouseDown(*this, event->button(), event->modifiers(), at.x(), at.y());
}

void TVurxPoti::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Dragging = false;
    const QPoint at = LayoutPoint(*event);
    if (OnMouseUp)
        OnMouseUp(*this, event->button(), event->modifiers(), at.x(), at.y());
}

void TVurxPoti::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = LayoutPoint(*event);
    // The value changes before OnMouseMove is raised, so a handler reads the new position.
    if (Dragging)
        TurnTo(ValueAtPoint(at));
    if (OnMouseMove)
        OnMouseMove(*this, event->buttons(), event->modifiers(), at.x(), at.y());
}

void TVurxPoti::keyPressEvent(QKeyEvent* event) {
    const std::optional<int> target =
        SteppedValue(event->key(), PositionValue, MinimumValue, MaximumValue);
    if (!target) {
        TVurxGraphicControl::keyPressEvent(event);
        return;
    }
    TurnTo(*target);
}

void TVurxPoti::wheelEvent(QWheelEvent* event) {
    // Accepted even when Take yields 0, so that the event does not pass on to a parent widget.
    event->accept();
    if (const int notches = Wheel.Take(*event); notches != 0)
        TurnTo(std::clamp(PositionValue + notches, MinimumValue, MaximumValue));
}

void TVurxPoti::enterEvent(QEnterEvent* event) {
    TVurxGraphicControl::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter(*this);
}

void TVurxPoti::leaveEvent(QEvent* event) {
    TVurxGraphicControl::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave(*this);
}

} // namespace sonvirelle
