/*
 * Draws an icon through a supplied painter function, keeping one square pixmap per side length so
 * that repeated requests reuse it. paint() turns the target rectangle into device pixels and goes
 * through pixmap(), which fills the cache.
 */
#include "PaintedIconEngine.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace sonvirelle {

PaintedIconEngine::PaintedIconEngine(Painter paint, QList<int> sizes)
    : Paint(std::move(paint)), Sizes(std::move(sizes)) {}

void PaintedIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                              QIcon::State state) {
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize pixels = rect.size() * ratio;
    painter->drawPixmap(rect, pixmap(pixels, mode, state));
}

// One picture for every mode: the icon marks windows and the tray, which are never disabled.
QPixmap PaintedIconEngine::pixmap(const QSize& size, QIcon::Mode, QIcon::State) {
    // The shorter edge decides the side, and an empty size still asks for 1 pixel: 48 x 32 gives
    // 32.
    const int side = std::max(1, std::min(size.width(), size.height()));
    auto found = Painted.find(side);
    if (found == Painted.end()) {
        found = Painted.emplace(side, QPixmap::fromImage(Paint(side))).first;
    }
    return found->second;
}

QList<QSize> PaintedIconEngine::availableSizes(QIcon::Mode, QIcon::State) {
    QList<QSize> sizes;
    for (const int side : Sizes) {
        sizes.append(QSize(side, side));
    }
    return sizes;
}

QIconEngine* PaintedIconEngine::clone() const {
    // The copy shares no pixmaps: its cache starts empty and refills on demand.
    return new PaintedIconEngine(Paint, Sizes);
}

QString PaintedIconEngine::key() const {
    return QStringLiteral("PaintedIconEngine");
}

} // namespace sonvirelle
