/*
 * Makes the canvases that skin pictures are painted on and turns them into opaque grids of cells.
 * paintOverPanel() runs the whole path: a transparent canvas, the caller's painting, flattening
 * over the panel colour, then packing as image and pixmap.
 */
#include "PictureCanvas.h"

#include "SkinPalette.h"

#include <QPainter>

namespace sonvirelle {

QImage PictureCanvas::create(QSize logical, int scale, QColor fill) {
    QImage image(logical * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(fill);
    return image;
}

QImage PictureCanvas::flattenOverKey(const QImage& art, QRgb key) {
    QImage flat(art.size(), QImage::Format_RGB32);
    flat.setDevicePixelRatio(art.devicePixelRatio());
    flat.fill(key);
    {
        // The painter ends with this block, before the loop below touches the same pixels
        // directly.
        QPainter painter(&flat);
        painter.drawImage(QPoint(0, 0), art);
    }
    // RGB32 pixels read back with alpha 255, so the key needs it too for the comparison to match.
    const QRgb opaqueKey = key | 0xff000000u;
    for (int y = 0; y < flat.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(flat.scanLine(y));
        const auto* artLine = reinterpret_cast<const QRgb*>(art.constScanLine(y));
        for (int x = 0; x < flat.width(); ++x) {
            // Untouched canvas has alpha 0 and keeps the key. Art that lands on the panel colour
            // (44, 60, 70) becomes (44, 60, 71); a key with blue 255 steps down to 254.
            if (qAlpha(artLine[x]) != 0 && line[x] == opaqueKey) {
                const int blue = qBlue(key);
                line[x] = qRgb(qRed(key), qGreen(key), blue < 255 ? blue + 1 : blue - 1);
            }
        }
    }
    return flat;
}

QLinearGradient PictureCanvas::steel(QPointF lit, QPointF shaded) {
    QLinearGradient gradient(lit, shaded);
    gradient.setColorAt(0.0, QColor::fromRgb(Palette::SteelLight));
    gradient.setColorAt(0.5, QColor::fromRgb(Palette::SteelMid));
    gradient.setColorAt(1.0, QColor::fromRgb(Palette::SteelDark));
    return gradient;
}

SkinPicture PictureCanvas::finish(const QImage& image, QSize cellSize, int columns, int rows) {
    SkinPicture picture;
    // RGB32 has no alpha channel, so transparency must be flattened before this point.
    picture.image = image.convertToFormat(QImage::Format_RGB32);
    picture.image.setDevicePixelRatio(image.devicePixelRatio());
    picture.pixmap = QPixmap::fromImage(picture.image);
    picture.pixmap.setDevicePixelRatio(image.devicePixelRatio());
    picture.cellSize = cellSize;
    picture.columns = columns;
    picture.rows = rows;
    picture.scale = static_cast<int>(image.devicePixelRatio());
    return picture;
}

SkinPicture PictureCanvas::paintOverPanel(QSize cellSize, int columns, int rows, int scale,
                                          const std::function<void(QPainter&)>& paint) {
    QImage art =
        create({cellSize.width() * columns, cellSize.height() * rows}, scale, Qt::transparent);
    {
        QPainter painter(&art);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter);
    }
    return finish(flattenOverKey(art, Palette::Panel), cellSize, columns, rows);
}

} // namespace sonvirelle
