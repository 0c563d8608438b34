/*
 * Draws the half of a two-part picture that matches the lamp's state. A new picture refits the
 * control to one half, and paintEvent relies on that width to find the other.
 */
#include "TVurxLed.h"

#include "PictureCells.h"

#include <QPainter>

namespace sonvirelle {

TVurxLed::TVurxLed(QWidget* parent) : TVurxGraphicControl(parent) {
    resize(16, 16);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TVurxLed::SetBitmap(const QPixmap& picture) {
    if (&picture == &Picture)
        return;
    Picture = picture;
    HolderChanged();
}

QSize TVurxLed::FittedSize(QSize requested) const {
    if (Picture.isNull())
        return requested;
    const QSize size = LogicalSize(Picture);
    // A 32 by 16 picture gives a 16 by 16 lamp, whose lit half starts at x = 16.
    return {size.width() / 2, size.height()};
}

void TVurxLed::SetShining(bool shining) {
    if (shining == ShiningValue)
        return;
    ShiningValue = shining;
    UpdateInReadingOrder();
}

void TVurxLed::paintEvent(QPaintEvent*) {
    if (Picture.isNull())
        return;
    QPainter painter(this);
    PaintInLayoutPixels(painter);
    DrawCell(painter, {0, 0}, Picture,
             QRect(ShiningValue ? LayoutRect().width() : 0, 0, LayoutRect().width(),
                   LayoutRect().height()));
}

} // namespace sonvirelle
