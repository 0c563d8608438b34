/*
 * Draws a square pad and turns mouse drags and key presses into a puck position, with x and y both
 * in 0..1. Mouse and key input goes through MoveTo, which limits the position, repaints and
 * reports it; SetPosition stores a position without calling back, so the owner can place the puck
 * and get no echo. Painting and mouse handling both take the square from Field, which keeps the
 * puck under the pointer at any widget size. A press sets Dragging, moves follow while it is set,
 * and the left button's release clears it and reports the end.
 */
#include "MorphPad.h"

#include "SkinPalette.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace sonvirelle {

namespace {

constexpr double PageStep = 0.1;

// Limits each axis on its own, so a drag past an edge slides along it: (1.3, 0.4) becomes (1.0,
// 0.4).
QPointF Clamped(QPointF position) {
    return {std::clamp(position.x(), 0.0, 1.0), std::clamp(position.y(), 0.0, 1.0)};
}

} // namespace

MorphPad::MorphPad(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MorphPad"));
    setAccessibleName(QStringLiteral("Morph pad"));
    setAccessibleDescription(
        QStringLiteral("Drag between the four corner performances; arrow keys move the puck"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    Captions = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
}

QSize MorphPad::sizeHint() const {
    const int side = fontMetrics().height() * 16;
    return {side, side};
}

QSize MorphPad::minimumSizeHint() const {
    const int side = fontMetrics().height() * 8;
    return {side, side};
}

void MorphPad::SetCorners(const QStringList& captions) {
    Captions = captions;
    update();
}

void MorphPad::SetPosition(QPointF position) {
    Puck = Clamped(position);
    update();
}

void MorphPad::SetReady(bool ready) {
    Ready = ready;
    update();
}

// The largest centred square that fits once the margins are taken off. With a font height of 20,
// line is 28; a 320 x 320 widget leaves 292 x 264, so the side is 264 and the square starts at
// (28, 28).
QRectF MorphPad::Field() const {
    // Room above and below for the corners' captions.
    const qreal line = fontMetrics().height() * 1.4;
    const QRectF all = QRectF(rect()).adjusted(line * 0.5, line, -line * 0.5, -line);
    const qreal side = std::min(all.width(), all.height());
    return {all.center().x() - side / 2, all.center().y() - side / 2, side, side};
}

void MorphPad::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF field = Field();
    painter.setPen(QPen(QColor(Palette::PanelDeep), 2));
    painter.setBrush(QColor(Ready ? Palette::LcdGreenBacklight : Palette::PanelDeep));
    painter.drawRoundedRect(field, 4, 4);
    // A faint grid of quarters, like the dots of a display.
    painter.setPen(QPen(QColor(Palette::LcdGreenDot), 1, Qt::DotLine));
    for (const double part : {0.25, 0.5, 0.75}) {
        painter.drawLine(QPointF(field.left() + field.width() * part, field.top()),
                         QPointF(field.left() + field.width() * part, field.bottom()));
        painter.drawLine(QPointF(field.left(), field.top() + field.height() * part),
                         QPointF(field.right(), field.top() + field.height() * part));
    }
    painter.setPen(QColor(Palette::Caption));
    // The caption bands are 1.2 font heights tall and fit in the 1.4 that Field keeps free above
    // and below the square.
    const qreal line = fontMetrics().height() * 1.2;
    const QRectF above(field.left(), field.top() - line, field.width(), line);
    const QRectF below(field.left(), field.bottom(), field.width(), line);
    // value() gives an empty string for an index past the end, so a list with fewer than four
    // captions draws blanks.
    painter.drawText(above, Qt::AlignLeft | Qt::AlignVCenter, Captions.value(0));
    painter.drawText(above, Qt::AlignRight | Qt::AlignVCenter, Captions.value(1));
    painter.drawText(below, Qt::AlignLeft | Qt::AlignVCenter, Captions.value(2));
    painter.drawText(below, Qt::AlignRight | Qt::AlignVCenter, Captions.value(3));
    // Without all corners the prompt takes the puck's place; the stored position is kept and shows
    // again once the pad is ready.
    if (!Ready) {
        painter.drawText(field, Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("Choose all four corners"));
        return;
    }
    const QPointF centre(field.left() + Puck.x() * field.width(),
                         field.top() + Puck.y() * field.height());
    const qreal radius = fontMetrics().height() * 0.45;
    painter.setPen(QPen(QColor(Palette::LcdGreenDot), hasFocus() ? 3 : 2));
    painter.setBrush(QColor(Palette::KeyCaptionExit));
    painter.drawEllipse(centre, radius, radius);
}

// The path for moves made by the user. The callback gets the limited position, not the raw one,
// and runs before assistive tools hear the new value as whole percentages: (0.256, 0.5) is
// announced as "26 %, 50 %".
void MorphPad::MoveTo(QPointF position) {
    Puck = Clamped(position);
    update();
    if (OnMoved) {
        OnMoved(Puck);
    }
    QAccessibleValueChangeEvent changed(
        this, QStringLiteral("%1 %, %2 %").arg(qRound(Puck.x() * 100)).arg(qRound(Puck.y() * 100)));
    QAccessible::updateAccessibility(&changed);
}

void MorphPad::mousePressEvent(QMouseEvent* event) {
    // A refused press leaves Dragging false, so the moves and the release that follow it are
    // ignored too.
    if (!Ready || event->button() != Qt::LeftButton) {
        return;
    }
    Dragging = true;
    const QRectF field = Field();
    // The puck jumps to the pointer at once. A press in the margin gives a fraction below 0 or
    // above 1, which MoveTo brings back to the edge.
    MoveTo({(event->position().x() - field.left()) / field.width(),
            (event->position().y() - field.top()) / field.height()});
}

void MorphPad::mouseMoveEvent(QMouseEvent* event) {
    if (!Dragging) {
        return;
    }
    const QRectF field = Field();
    MoveTo({(event->position().x() - field.left()) / field.width(),
            (event->position().y() - field.top()) / field.height()});
}

void MorphPad::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go of another button during a drag does not end it.
    if (!Dragging || event->button() != Qt::LeftButton) {
        return;
    }
    Dragging = false;
    if (OnReleased) {
        OnReleased();
    }
}

void MorphPad::keyPressEvent(QKeyEvent* event) {
    const double step =
        event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown ? PageStep : KeyStep;
    QPointF move;
    switch (event->key()) {
    case Qt::Key_Left:
        move = {-step, 0};
        break;
    case Qt::Key_Right:
        move = {step, 0};
        break;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        move = {0, -step};
        break;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        move = {0, step};
        break;
    // Other keys go to the base class, which lets the parent widget have them. The movement keys
    // stay here even while the pad is not ready.
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (Ready) {
        // Steps add to the limited position, so pressing on at an edge builds up no overshoot: one
        // step back moves the puck straight away.
        MoveTo(Puck + move);
    }
}

void MorphPad::keyReleaseEvent(QKeyEvent* event) {
    // A key held repeats; the move ends when it is let go.
    if (!event->isAutoRepeat() && Ready && OnReleased &&
        (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right ||
         event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
         event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)) {
        OnReleased();
    }
    QWidget::keyReleaseEvent(event);
}

} // namespace sonvirelle
