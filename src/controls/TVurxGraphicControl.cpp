#include "TVurxGraphicControl.h"

#include <QPainter>

namespace sonvirelle {

TVurxGraphicControl::TVurxGraphicControl(QWidget* parent) : QWidget(parent) {}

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

} // namespace sonvirelle
