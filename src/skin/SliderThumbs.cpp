/*
 * Paints the fader and switch thumbs as single-cell pictures over the panel colour. Both draw a
 * shaded cap first and the index line on top of it, in logical pixels, so the same coordinates
 * serve every scale.
 */
#include "SliderThumbs.h"

#include "PictureCanvas.h"
#include "SkinPalette.h"

#include <QPainter>

namespace sonvirelle {

namespace {

// A cap seen from above: cast shadow, dark outline, a metal face lit from the top.
void paintCap(QPainter& painter, const QRectF& face, double radius) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 110));
    // Drawn first, so that the face covers all but the sliver of shadow at its right and bottom.
    painter.drawRoundedRect(face.translated(0.5, 1.2), radius, radius);

    painter.setBrush(PictureCanvas::steel(face.topLeft(), face.bottomLeft()));
    painter.setPen(QPen(QColor::fromRgb(Palette::PanelDeep), 1.0));
    painter.drawRoundedRect(face, radius, radius);

    // A bright edge along the top of the face.
    painter.setPen(QPen(QColor(255, 255, 255, 120), 1.0));
    // Shortened by the radius at both ends to stay off the rounded corners.
    painter.drawLine(face.topLeft() + QPointF(radius, 1.0),
                     face.topRight() + QPointF(-radius, 1.0));
}

void paintIndexLine(QPainter& painter, double left, double right, double y) {
    // The dark line one pixel higher sets the white line off from the light steel.
    painter.setPen(QPen(QColor(20, 26, 32, 200), 1.0));
    painter.drawLine(QPointF(left, y - 1.0), QPointF(right, y - 1.0));
    painter.setPen(QPen(QColor(255, 255, 255), 1.0));
    painter.drawLine(QPointF(left, y), QPointF(right, y));
}

} // namespace

SkinPicture SliderThumbs::paintFader(int scale) {
    return PictureCanvas::paintOverPanel(FaderSize, 1, 1, scale, [](QPainter& painter) {
        // With its outline the cap spans x 1 to 17 and its shadow ends at y 21.7, so the
        // bottom-left pixel keeps the key colour.
        paintCap(painter, QRectF(1.5, 0.5, 15.0, 20.0), 2.0);
        // Grip ridges above and below the index line.
        for (const double y : {4.5, 6.5, 14.5, 16.5}) {
            painter.setPen(QPen(QColor(40, 50, 58, 170), 1.0));
            painter.drawLine(QPointF(4.0, y), QPointF(15.0, y));
            painter.setPen(QPen(QColor(235, 242, 246, 110), 1.0));
            painter.drawLine(QPointF(4.0, y + 1.0), QPointF(15.0, y + 1.0));
        }
        paintIndexLine(painter, 2.5, 15.5, 10.5);
    });
}

SkinPicture SliderThumbs::paintSwitch(int scale) {
    return PictureCanvas::paintOverPanel(SwitchSize, 1, 1, scale, [](QPainter& painter) {
        // The outline ends at y 10 and the shadow starts at x 1.5, which keeps pixel (0, 10) in
        // the key colour.
        paintCap(painter, QRectF(1.0, 0.5, 9.0, 9.0), 1.5);
        paintIndexLine(painter, 2.0, 9.0, 5.0);
    });
}

} // namespace sonvirelle
