#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSize>

#include <map>
#include <utility>

namespace sonvirelle {

// Holds one picture that any number of controls draw from, so all 91 knobs of a window share
// one strip. Controls keep a plain (guarded) reference and never free the holder.
class TVurxBmp : public QObject {
    Q_OBJECT
public:
    explicit TVurxBmp(QObject* parent = nullptr);

    const QPixmap& Bitmap() const { return Picture; }
    void SetBitmap(const QPixmap& picture);

    bool IsEmpty() const { return Picture.isNull(); }
    // Widget pixels, whatever the picture's device pixel ratio.
    QSize Size() const;

    // The colour of one pixel, in widget pixels.
    QColor PixelColor(QPoint point) const;

    // The picture with each cell's bottom-left colour transparent, built once per cell size and
    // kept until the picture changes.
    const QPixmap& TransparentCells(QSize cell) const;

signals:
    // Users refit and repaint; the picture's layout may have changed.
    void BitmapChanged();

private:
    QPixmap Picture;
    QImage Pixels;
    mutable std::map<std::pair<int, int>, QPixmap> TransparentCache;
};

} // namespace sonvirelle
