/*
 * Keeps a picture in three forms: a pixmap to draw, an image to read colours from, and keyed
 * copies by cell size.
 */
#include "TVurxBmp.h"

#include "PictureCells.h"

namespace sonvirelle {

TVurxBmp::TVurxBmp(QObject* parent) : QObject(parent) {}

void TVurxBmp::SetBitmap(const QPixmap& picture) {
    if (&picture == &Picture)
        return;
    Picture = picture;
    Pixels = picture.toImage();
    // Cleared before the signal, so a control that repaints gets cells cut from the new picture.
    TransparentCache.clear();
    emit BitmapChanged();
}

QColor TVurxBmp::PixelColor(QPoint point) const {
    const qreal ratio = Picture.devicePixelRatio();
    const QPoint device(static_cast<int>(point.x() * ratio), static_cast<int>(point.y() * ratio));
    // A point outside the picture gives an invalid colour.
    return Pixels.valid(device) ? Pixels.pixelColor(device) : QColor();
}

QSize TVurxBmp::Size() const {
    return LogicalSize(Picture);
}

const QPixmap& TVurxBmp::TransparentCells(QSize cell) const {
    const auto key = std::make_pair(cell.width(), cell.height());
    auto found = TransparentCache.find(key);
    if (found == TransparentCache.end())
        found = TransparentCache.emplace(key, KeyOutCellBackgrounds(Picture, cell)).first;
    return found->second;
}

} // namespace sonvirelle
