#pragma once

// An icon painted by our own code at the size it is asked for, when it is asked for: a program
// that never shows the icon (no window manager, no tray) does not pay for painting it at start-up.

#include <QIconEngine>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>

#include <functional>
#include <map>

namespace sonvirelle {

class PaintedIconEngine : public QIconEngine {
public:
    using Painter = std::function<QImage(int size)>;

    // sizes: what the icon offers (the window system picks among them); any other size is
    // painted as well when asked for.
    PaintedIconEngine(Painter paint, QList<int> sizes);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    Painter Paint;
    QList<int> Sizes;
    std::map<int, QPixmap> Painted;
};

} // namespace sonvirelle
