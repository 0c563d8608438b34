/*
 * Converts between cells, logical pixels and device pixels of a picture, and reads its colours at
 * logical positions.
 */
#include "SkinPicture.h"

namespace sonvirelle {

QRect SkinPicture::cellRect(int column, int row) const {
    return {QPoint(column * cellSize.width(), row * cellSize.height()), cellSize};
}

QRect SkinPicture::sourceRect(int column, int row) const {
    return toDevice(cellRect(column, row));
}

QRect SkinPicture::toDevice(const QRect& logical) const {
    // Position and size scale separately: at scale 2, (50, 0) 25 x 25 becomes (100, 0) 50 x 50.
    return {logical.topLeft() * scale, logical.size() * scale};
}

QColor SkinPicture::transparentColor() const {
    return logicalPixel(0, logicalSize().height() - 1);
}

QColor SkinPicture::logicalPixel(int x, int y) const {
    return image.pixelColor(x * scale, y * scale);
}

} // namespace sonvirelle
