#pragma once

#include "SkinPicture.h"

#include <QColor>
#include <QImage>

namespace sonvirelle {

// Helpers the painters share: canvases at a whole-number scale, keyed backgrounds, and turning a
// painted canvas into a SkinPicture.
class PictureCanvas {
public:
    // An image of logical size `logical` at `scale` device pixels per logical pixel, filled with
    // `fill`; a QPainter on it draws in logical pixels.
    static QImage create(QSize logical, int scale, QColor fill = Qt::transparent);

    // Lays art painted on a transparent canvas over the key colour. Art pixels that come out in
    // exactly the key colour are nudged by one step of blue, so keyed drawing leaves out the
    // background and nothing else.
    static QImage flattenOverKey(const QImage& art, QRgb key);

    static SkinPicture finish(const QImage& image, QSize cellSize, int columns, int rows);
};

} // namespace sonvirelle
