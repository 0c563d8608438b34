#include "LedLamp.h"

#include "PictureCanvas.h"
#include "Skin.h"
#include "SkinPalette.h"

#include <QPainter>
#include <QRadialGradient>

namespace sonvirelle {

namespace {

struct LampTones {
    QColor dark;  // lens when off
    QColor dim;   // centre of the lens when off
    QColor glow;  // lens edge when on, and the halo on the bezel
    QColor light; // centre of the lens when on
};

LampTones tonesOf(LampColor color) {
    if (color == LampColor::Green) {
        return {QColor(22, 58, 30), QColor(42, 92, 52), QColor(40, 200, 70), QColor(200, 255, 190)};
    }
    return {QColor(70, 20, 18), QColor(118, 36, 30), QColor(232, 40, 24), QColor(255, 214, 170)};
}

// One lamp in a 13 x 7 cell: a dark bezel on the panel and a lens inside it.
void paintLamp(QPainter& painter, QPoint origin, const LampTones& tones, bool on) {
    painter.save();
    painter.translate(origin);
    painter.fillRect(QRect(QPoint(0, 0), LedLamp::HalfSize), QColor::fromRgb(Palette::Panel));
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF bezel(1.5, 0.5, 10.0, 6.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 40)); // lit lower lip of the bezel
    painter.drawRoundedRect(bezel.translated(0.0, 0.6), 2.5, 2.5);
    painter.setBrush(QColor::fromRgb(Palette::PanelDeep));
    painter.drawRoundedRect(bezel, 2.5, 2.5);

    const QRectF lens(2.6, 1.6, 7.8, 3.8);
    QRadialGradient fill(lens.center() + QPointF(0.0, -0.4), 4.6);
    fill.setColorAt(0.0, on ? tones.light : tones.dim);
    fill.setColorAt(0.55, on ? tones.glow : tones.dark);
    fill.setColorAt(1.0, on ? tones.glow.darker(130) : tones.dark.darker(140));
    painter.setBrush(fill);
    painter.drawRoundedRect(lens, 1.8, 1.8);
    if (on) {
        // Light spilling over the bezel.
        QColor halo = tones.glow;
        halo.setAlpha(90);
        painter.setPen(QPen(halo, 0.8));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bezel.adjusted(0.4, 0.4, -0.4, -0.4), 2.2, 2.2);
    }
    // A small reflection on the glass.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, on ? 170 : 70));
    painter.drawRoundedRect(QRectF(4.0, 2.0, 2.4, 1.0), 0.5, 0.5);
    painter.restore();
}

} // namespace

SkinPicture LedLamp::paint(LampColor color, int scale) {
    QImage image = PictureCanvas::create({HalfSize.width() * 2, HalfSize.height()}, scale,
                                         QColor::fromRgb(Palette::Panel));
    QPainter painter(&image);
    const LampTones tones = tonesOf(color);
    paintLamp(painter, QPoint(0, 0), tones, false);
    paintLamp(painter, QPoint(HalfSize.width(), 0), tones, true);
    painter.end();
    return PictureCanvas::finish(image, HalfSize, 2, 1);
}

} // namespace sonvirelle
