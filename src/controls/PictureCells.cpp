/*
 * Measures and copies parts of pictures in widget pixels, and makes cell backgrounds transparent.
 * Each function converts through the picture's own device pixel ratio, so callers use the same
 * coordinates at any density. Keying works on a copy and leaves the picture passed in unchanged.
 */
#include "PictureCells.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sonvirelle {

QSize LogicalSize(const QPixmap& picture) {
    const qreal ratio = picture.devicePixelRatio();
    return {static_cast<int>(std::lround(picture.width() / ratio)),
            static_cast<int>(std::lround(picture.height() / ratio))};
}

void DrawCell(QPainter& painter, QPoint target, const QPixmap& picture, QRect source) {
    const qreal ratio = picture.devicePixelRatio();
    // At ratio 2 a 21 pixel wide cell at x 21 is read from x 42, 42 wide, and still covers 21
    // widget pixels.
    const QRectF from(source.x() * ratio, source.y() * ratio, source.width() * ratio,
                      source.height() * ratio);
    painter.drawPixmap(QRectF(QPointF(target), QSizeF(source.size())), picture, from);
}

QPixmap KeyOutCellBackgrounds(const QPixmap& picture, QSize cell) {
    if (picture.isNull() || cell.isEmpty())
        return picture;
    const qreal ratio = picture.devicePixelRatio();
    // One 32-bit QRgb per pixel, which the scanLine cast below relies on.
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    const int cellWidth = std::max(1, static_cast<int>(std::lround(cell.width() * ratio)));
    const int cellHeight = std::max(1, static_cast<int>(std::lround(cell.height() * ratio)));
    for (int top = 0; top < image.height(); top += cellHeight) {
        const int bottom = std::min(top + cellHeight, image.height());
        for (int left = 0; left < image.width(); left += cellWidth) {
            const int right = std::min(left + cellWidth, image.width());
            // Read before the cell changes. The match is exact, alpha included, so near shades
            // stay.
            const QRgb key = image.pixel(left, bottom - 1);
            for (int y = top; y < bottom; ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                std::replace(line + left, line + right, key, QRgb{0});
            }
        }
    }
    QPixmap keyed = QPixmap::fromImage(image);
    keyed.setDevicePixelRatio(ratio);
    return keyed;
}

} // namespace sonvirelle
