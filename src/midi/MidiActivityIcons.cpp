/*
 * Draws the activity pictures with QPainter. Make runs through the icon numbers, sizes and pixel
 * ratios, has Paint draw each combination and collects the results into one QIcon per number.
 * Paint lays down the plate, then both lamps, then the bar of icon 4, and this order matters
 * because later shapes cover earlier ones. Positions and widths are fractions of the size, so one
 * set of proportions serves 16 pixels as well as 64.
 */
#include "MidiActivityIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

namespace sonvirelle {

namespace {

// The faceplate family around the value labels' blue-grey (67, 95, 111).
const QColor PanelDark(31, 43, 51);
const QColor PanelLight(58, 80, 94);
const QColor PanelRim(120, 146, 160);
const QColor LampBezel(14, 19, 23);

struct LampColours {
    QColor lit;
    QColor glow;
    QColor off;
};
const LampColours ReceiveLamp{QColor(96, 240, 104), QColor(96, 240, 104, 110), QColor(30, 64, 36)};
const LampColours SendLamp{QColor(255, 72, 56), QColor(255, 72, 56, 110), QColor(72, 30, 28)};

void PaintPlate(QPainter& painter, const QRectF& area) {
    const qreal radius = area.width() * 0.2;
    QLinearGradient face(area.topLeft(), area.bottomLeft());
    face.setColorAt(0.0, PanelLight);
    face.setColorAt(1.0, PanelDark);
    painter.setPen(QPen(PanelRim, area.width() / 24.0));
    painter.setBrush(face);
    painter.drawRoundedRect(area, radius, radius);
}

void PaintLamp(QPainter& painter, QPointF centre, qreal radius, const LampColours& colours,
               bool lit) {
    // The glow goes down first, so the bezel and dome hide its middle and only the ring between
    // 1.18 and 1.9 radii shows around the lamp.
    if (lit) {
        QRadialGradient glow(centre, radius * 1.9);
        glow.setColorAt(0.0, colours.glow);
        glow.setColorAt(1.0, Qt::transparent);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(centre, radius * 1.9, radius * 1.9);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(LampBezel);
    painter.drawEllipse(centre, radius * 1.18, radius * 1.18);

    const QColor body = lit ? colours.lit : colours.off;
    // The gradient starts up and to the left of the centre, so the lamp looks lit from there. The
    // far edge lies about 1.495 radii from that point, past the gradient's 1.4, and takes its
    // last, darkest colour.
    QRadialGradient dome(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.4);
    dome.setColorAt(0.0, lit ? QColor(255, 255, 255) : body.lighter(150));
    dome.setColorAt(0.35, body);
    dome.setColorAt(1.0, body.darker(lit ? 140 : 130));
    painter.setBrush(dome);
    painter.drawEllipse(centre, radius, radius);
}

} // namespace

QImage MidiActivityIcons::Paint(int icon, int size, qreal devicePixelRatio) {
    // Size 22 at ratio 2 gives 44 real pixels. The ratio is set on the image before the painter
    // starts, so all drawing below still uses coordinates from 0 to 22.
    const int pixels = qRound(size * devicePixelRatio);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage holds undefined pixels, so it must be cleared before shapes are blended onto
    // it.
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    PaintPlate(painter, QRectF(s * 0.06, s * 0.18, s * 0.88, s * 0.64));
    // Icon 3 satisfies both conditions, while 0 and 4 satisfy neither and leave both lamps dark.
    const bool sending = icon == 1 || icon == 3;
    const bool receiving = icon == 2 || icon == 3;
    const qreal radius = s * 0.15;
    PaintLamp(painter, QPointF(s * 0.3, s * 0.5), radius, ReceiveLamp, receiving);
    PaintLamp(painter, QPointF(s * 0.7, s * 0.5), radius, SendLamp, sending);
    if (icon == 4) {
        painter.setPen(QPen(SendLamp.lit, s * 0.12, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(s * 0.16, s * 0.78), QPointF(s * 0.84, s * 0.22));
    }
    return image;
}

std::array<QIcon, MidiActivityIconCount> MidiActivityIcons::Make() {
    std::array<QIcon, MidiActivityIconCount> icons;
    for (int icon = 0; icon < MidiActivityIconCount; ++icon) {
        for (int size : {16, 22, 24, 32, 48, 64}) {
            for (qreal ratio : {1.0, 2.0}) {
                icons[static_cast<std::size_t>(icon)].addPixmap(
                    QPixmap::fromImage(Paint(icon, size, ratio)));
            }
        }
    }
    return icons;
}

} // namespace sonvirelle
