#include "PageBackground.h"

#include "SkinPalette.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <utility>

namespace sonvirelle {

PageBackground::PageBackground(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageBackground::SetPicture(const QPixmap& picture, qreal zoom) {
    PictureValue = picture;
    Zoom = zoom;
    update();
}

void PageBackground::SetPictureSource(PictureSource source, qreal zoom) {
    if (isHidden()) {
        Source = std::move(source);
        Zoom = zoom;
        return;
    }
    Source = nullptr;
    SetPicture(source(), zoom);
}

void PageBackground::showEvent(QShowEvent* event) {
    if (Source) {
        SetPicture(std::exchange(Source, nullptr)(), Zoom);
    }
    QWidget::showEvent(event);
}

void PageBackground::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (PictureValue.isNull()) {
        painter.fillRect(rect(), QColor(Palette::Panel));
    } else if (const qreal ratio = devicePixelRatioF(); PictureValue.size() == size() * ratio) {
        // One picture pixel to one screen pixel: each dirty rectangle is copied on its own.
        // Showing a performance leaves some hundred small rectangles under the changed knobs;
        // the whole picture drawn through that region costs several times as much.
        for (const QRect& dirty : event->region()) {
            const QRectF source(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio);
            painter.drawPixmap(QRectF(dirty), PictureValue, source);
        }
    } else {
        // Between whole zooms the picture lands on a fraction of device pixels: blend rather
        // than drop rows and columns of the art.
        const qreal density = Zoom * devicePixelRatioF();
        if (Zoom != 1.0 && density != std::round(density)) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
        }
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
