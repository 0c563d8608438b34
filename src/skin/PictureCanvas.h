#pragma once

#include "SkinPicture.h"

#include <QColor>
#include <QImage>
#include <QLinearGradient>

#include <functional>

class QPainter;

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

    // The brushed steel of knob rims and slider caps, lit at `lit` and shaded at `shaded`.
    static QLinearGradient steel(QPointF lit, QPointF shaded);

    static SkinPicture finish(const QImage& image, QSize cellSize, int columns, int rows);

    // A picture of `columns` x `rows` cells whose art `paint` draws anti-aliased, in logical
    // pixels, on a transparent canvas, then laid over the panel colour (flattenOverKey).
    static SkinPicture paintOverPanel(QSize cellSize, int columns, int rows, int scale,
                                      const std::function<void(QPainter&)>& paint);
};

} // namespace sonvirelle
