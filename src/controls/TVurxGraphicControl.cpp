#include "TVurxGraphicControl.h"

#include "ControlAccessibility.h"

#include <QAccessible>
#include <QPainter>

#include <algorithm>

namespace sonvirelle {

TVurxGraphicControl::TVurxGraphicControl(QWidget* parent) : QWidget(parent) {
    InstallControlAccessibility();
}

void TVurxGraphicControl::SetFocusMarkColor(const QColor& color) {
    FocusMark = color;
    if (hasFocus())
        update();
}

bool TVurxGraphicControl::Relink(QPointer<TVurxBmp>& link, TVurxBmp* holder) {
    if (link == holder)
        return false;
    if (link)
        disconnect(link, nullptr, this, nullptr);
    link = holder;
    if (holder) {
        connect(holder, &TVurxBmp::BitmapChanged, this, [this] { HolderChanged(); });
        // The guarded pointer is already clear when destroyed() arrives.
        connect(holder, &QObject::destroyed, this, [this] { HolderChanged(); });
    }
    HolderChanged();
    return true;
}

const TVurxBmp* TVurxGraphicControl::Usable(const QPointer<TVurxBmp>& link) {
    return (link && !link->IsEmpty()) ? link.data() : nullptr;
}

void TVurxGraphicControl::Refit() {
    const QSize fitted = FittedSize(size());
    if (fitted != size())
        resize(fitted);
}

void TVurxGraphicControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Refit();
}

void TVurxGraphicControl::HolderChanged() {
    Refit();
    update();
}

void TVurxGraphicControl::DrawPlainRectangle() {
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TVurxGraphicControl::DrawFocusMark(QPainter& painter) const {
    if (!hasFocus())
        return;
    // Brackets rather than a frame: they read on the dark panel and on the lit faces alike and
    // leave the control's own picture visible. Whole pixels, so they stay sharp at any density.
    const int leg = std::max(3, std::min(width(), height()) / 3);
    const int right = width() - 1;
    const int bottom = height() - 1;
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
        const int left = corner.x() == 0 ? 0 : right - leg + 1;
        const int top = corner.y() == 0 ? 0 : bottom - leg + 1;
        painter.fillRect(QRect(left, corner.y(), leg, 1), FocusMark);
        painter.fillRect(QRect(corner.x(), top, 1, leg), FocusMark);
    }
}

void TVurxGraphicControl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void TVurxGraphicControl::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void TVurxGraphicControl::NotifyValueChanged(int value) {
    QAccessibleValueChangeEvent event(this, value);
    NotifyAssistiveTools(event);
}

} // namespace sonvirelle
