#include "PageBackground.h"

#include "SkinPalette.h"

#include <QMouseEvent>
#include <QPainter>

namespace sonvirelle {

PageBackground::PageBackground(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageBackground::SetPicture(const QPixmap& picture) {
    PictureValue = picture;
    update();
}

void PageBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (PictureValue.isNull()) {
        painter.fillRect(rect(), QColor(Palette::Panel));
    } else {
        painter.drawPixmap(rect(), PictureValue);
    }
}

void PageBackground::mousePressEvent(QMouseEvent* event) {
    if (OnMouseDown) {
        const QPoint at = event->position().toPoint();
        OnMouseDown(*this, event->button(), event->modifiers(), at.x(), at.y());
    }
    event->accept();
}

} // namespace sonvirelle
