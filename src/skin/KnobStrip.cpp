#include "KnobStrip.h"

#include "PictureCanvas.h"
#include "SkinPalette.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace sonvirelle {

namespace {

// Sizes in logical pixels, around the centre of the 25 x 25 frame.
constexpr QPointF Centre{12.5, 12.5};
constexpr double ShadowRadius = 11.9;
constexpr double RimRadius = 11.2;
constexpr double CapRadius = 8.6;
constexpr double PointerInner = 2.6;
constexpr double PointerOuter = 10.4;

// Everything that does not turn: shadow, rim and cap, lit from the top left.
void paintBody(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    QRadialGradient shadow(Centre + QPointF(0.4, 1.1), ShadowRadius);
    shadow.setColorAt(0.80, QColor(0, 0, 0, 150));
    shadow.setColorAt(1.00, QColor(0, 0, 0, 0));
    painter.setBrush(shadow);
    painter.drawEllipse(Centre + QPointF(0.4, 1.1), ShadowRadius, ShadowRadius);

    painter.setBrush(PictureCanvas::steel(Centre + QPointF(-8, -9), Centre + QPointF(7, 10)));
    painter.setPen(QPen(QColor::fromRgb(Palette::PanelDeep), 0.8));
    painter.drawEllipse(Centre, RimRadius, RimRadius);

    // A thin dark groove parts the rim from the cap.
    painter.setPen(QPen(QColor(20, 27, 33, 200), 0.9));
    QRadialGradient cap(Centre + QPointF(-3.0, -4.0), CapRadius * 1.6);
    cap.setColorAt(0.0, QColor(104, 122, 134));
    cap.setColorAt(0.55, QColor(56, 69, 79));
    cap.setColorAt(1.0, QColor(28, 35, 41));
    painter.setBrush(cap);
    painter.drawEllipse(Centre, CapRadius, CapRadius);

    // A soft sheen on the upper left of the cap.
    painter.setPen(Qt::NoPen);
    QRadialGradient sheen(Centre + QPointF(-2.8, -3.6), 4.5);
    sheen.setColorAt(0.0, QColor(255, 255, 255, 52));
    sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setBrush(sheen);
    painter.drawEllipse(Centre + QPointF(-2.8, -3.6), 4.5, 4.5);
}

void paintPointer(QPainter& painter, double degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    const QPointF direction(std::sin(radians), -std::cos(radians));
    const QPointF inner = Centre + direction * PointerInner;
    const QPointF outer = Centre + direction * PointerOuter;
    // Kept inside the rim, so that every frame covers the same pixels and a frame drawn keyed
    // over another leaves nothing of it behind.
    painter.save();
    QPainterPath rim;
    rim.addEllipse(Centre, RimRadius, RimRadius);
    painter.setClipPath(rim);
    painter.setPen(QPen(QColor(8, 12, 16, 170), 3.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(inner, outer);
    painter.setPen(QPen(QColor(255, 255, 255), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(inner, outer);
    painter.restore();
}

} // namespace

double KnobStrip::pointerAngle(int frame) {
    return -SweepDegrees / 2 + SweepDegrees * frame / (FrameCount - 1);
}

SkinPicture KnobStrip::paint(int scale) {
    // One body, painted once and reused for every frame.
    QImage body = PictureCanvas::create(FrameSize, scale);
    {
        QPainter painter(&body);
        painter.setRenderHint(QPainter::Antialiasing);
        paintBody(painter);
    }
    return PictureCanvas::paintOverPanel(FrameSize, FrameCount, 1, scale, [&](QPainter& painter) {
        for (int frame = 0; frame < FrameCount; ++frame) {
            painter.save();
            painter.translate(frame * FrameSize.width(), 0);
            painter.drawImage(QPoint(0, 0), body);
            paintPointer(painter, pointerAngle(frame));
            painter.restore();
        }
    });
}

} // namespace sonvirelle
