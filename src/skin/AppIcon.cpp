/*
 * Builds the icon as one list of shapes and renders that list in two ways. Shapes lays out plate,
 * lamps and knob in design units, back to front. Paint scales a painter and passes each shape to
 * PaintShape; Svg writes each one as an element and gathers the gradient definitions apart.
 * Position in the list is the stacking order in both outputs, so an earlier shape lies beneath a
 * later one. A new form or fill kind has to be handled on both sides, or picture and document
 * would drift apart.
 */
#include "AppIcon.h"

#include "PaintedIconEngine.h"
#include "SkinPalette.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <numbers>
#include <vector>

namespace sonvirelle {

namespace {

struct GradientStop {
    double at;
    QColor colour;
};

// A solid colour (one stop), a linear gradient from one point to another, or a radial gradient
// around a centre.
struct Fill {
    enum class Kind { None, Solid, Linear, Radial };
    Kind kind = Kind::None;
    QPointF from;      // start point, or centre
    QPointF to;        // end point
    double radius = 0; // of a radial gradient
    std::vector<GradientStop> stops;
};

// Positions, radii and pen widths are all in design units; the painter's scale or the SVG view box
// turns them into pixels.
struct Shape {
    enum class Form { RoundedSquare, Disc, Line };
    Form form;
    QPointF a;     // top left, centre or start
    QPointF b;     // bottom right or end
    double radius; // corner or disc radius
    Fill fill;
    QColor pen = Qt::transparent;
    // Zero means no outline. A line has no fill, so its pen is all that shows of it.
    double penWidth = 0;
};

// The colour is stored as the single stop, which is where Brush and SvgPaint fetch it with
// front(); a solid fill must therefore never have an empty stop list.
Fill Solid(QColor colour) {
    return {Fill::Kind::Solid, {}, {}, 0, {{0, colour}}};
}
Fill Linear(QPointF from, QPointF to, std::vector<GradientStop> stops) {
    return {Fill::Kind::Linear, from, to, 0, std::move(stops)};
}
Fill Radial(QPointF centre, double radius, std::vector<GradientStop> stops) {
    return {Fill::Kind::Radial, centre, {}, radius, std::move(stops)};
}

Shape Disc(QPointF centre, double radius, Fill fill, QColor pen = Qt::transparent,
           double penWidth = 0) {
    return {Shape::Form::Disc, centre, {}, radius, std::move(fill), pen, penWidth};
}
Shape Line(QPointF from, QPointF to, QColor pen, double width) {
    return {Shape::Form::Line, from, to, 0, {}, pen, width};
}

QColor Alpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

// The point at the given angle (degrees clockwise from straight up) and distance from a centre.
QPointF Polar(QPointF centre, double degrees, double distance) {
    const double radians = degrees * std::numbers::pi / 180.0;
    // The cosine is negated because y grows downwards: 0 degrees gives (0, -1), straight up, and
    // 90 degrees gives (1, 0), to the right.
    return centre + QPointF(std::sin(radians), -std::cos(radians)) * distance;
}

// A lamp as on the activity icons: halo, bezel and a lit dome with its highlight up left.
void AddLamp(std::vector<Shape>& shapes, QPointF centre, QColor lit) {
    shapes.push_back(
        Disc(centre, 44, Radial(centre, 44, {{0, Alpha(lit, 120)}, {1, Alpha(lit, 0)}})));
    shapes.push_back(Disc(centre, 25, Solid(QColor(14, 19, 23))));
    const QPointF highlight = centre + QPointF(-7, -7);
    // The gradient is centred on the highlight, not on the dome. The dome's far edge lies about 20
    // + 9.9 units from it, just past the radius of 28, so the darkest stop is reached at the lower
    // right.
    shapes.push_back(Disc(
        centre, 20,
        Radial(highlight, 28, {{0, QColor(255, 255, 255)}, {0.35, lit}, {1, lit.darker(140)}})));
}

// Below this size the knob's scale is only noise around it.
constexpr int SmallestWithScale = 32;

// Without the scale the list is the same except for the tick lines, so nothing else moves between
// small and large pictures.
std::vector<Shape> Shapes(bool withScale) {
    const QColor panelLight(58, 80, 94);
    const QColor panelDark(31, 43, 51);
    const QColor panelRim(120, 146, 160);
    const QColor deep = QColor::fromRgb(Palette::PanelDeep);

    std::vector<Shape> shapes;
    // The plate and the shadow it casts.
    shapes.push_back(
        {Shape::Form::RoundedSquare, {20, 26}, {236, 242}, 40, Solid(QColor(0, 0, 0, 90))});
    shapes.push_back({Shape::Form::RoundedSquare,
                      {20, 18},
                      {236, 234},
                      40,
                      Linear({0, 18}, {0, 234}, {{0, panelLight}, {1, panelDark}}),
                      panelRim,
                      6});

    AddLamp(shapes, {60, 58}, QColor(96, 240, 104));
    AddLamp(shapes, {196, 58}, QColor(255, 72, 56));

    // The knob's scale: the same 270-degree sweep as the editor's knobs.
    const QPointF knob(128, 150);
    // Steps of 45 are exact in a double, so the last tick at 135 is reached: seven ticks in all.
    // When withScale is false the loop ends before its first pass.
    for (double degrees = -135; withScale && degrees <= 135; degrees += 45) {
        shapes.push_back(Line(Polar(knob, degrees, 76), Polar(knob, degrees, 86),
                              QColor::fromRgb(Palette::Caption), 7));
    }
    // Up to the first stop the shadow has constant strength, and it fades between 0.85 x 74 = 62.9
    // and 74 units. The knob drawn next, of radius 66, hides most of the even part.
    shapes.push_back(Disc(
        knob + QPointF(2, 6), 74,
        Radial(knob + QPointF(2, 6), 74, {{0.85, QColor(0, 0, 0, 150)}, {1, QColor(0, 0, 0, 0)}})));
    shapes.push_back(Disc(knob, 66,
                          Linear(knob + QPointF(-48, -54), knob + QPointF(44, 60),
                                 {{0, QColor::fromRgb(Palette::SteelLight)},
                                  {0.5, QColor::fromRgb(Palette::SteelMid)},
                                  {1, QColor::fromRgb(Palette::SteelDark)}}),
                          deep, 3));
    shapes.push_back(Disc(
        knob, 51,
        Radial(knob + QPointF(-18, -24), 82,
               {{0, QColor(104, 122, 134)}, {0.55, QColor(56, 69, 79)}, {1, QColor(28, 35, 41)}}),
        QColor(20, 27, 33, 200), 3));
    const QPointF sheen = knob + QPointF(-17, -22);
    shapes.push_back(
        Disc(sheen, 27,
             Radial(sheen, 27, {{0, QColor(255, 255, 255, 52)}, {1, QColor(255, 255, 255, 0)}})));
    const double pointer = 40;
    // The dark line goes first and is wider, 16 against 9, so a rim of 3.5 units stays visible on
    // each side of the white pointer.
    shapes.push_back(
        Line(Polar(knob, pointer, 12), Polar(knob, pointer, 58), QColor(8, 12, 16, 170), 16));
    shapes.push_back(
        Line(Polar(knob, pointer, 12), Polar(knob, pointer, 58), QColor(255, 255, 255), 9));
    return shapes;
}

QBrush Brush(const Fill& fill) {
    if (fill.kind == Fill::Kind::None) {
        return Qt::NoBrush;
    }
    if (fill.kind == Fill::Kind::Solid) {
        return fill.stops.front().colour;
    }
    // Both arms are converted to QGradient to give the conditional one type; QGradient itself
    // holds the points and radius, so nothing is lost. The coordinates are the painter's logical
    // ones and scale along with the shape.
    QGradient gradient = fill.kind == Fill::Kind::Linear
                             ? QGradient(QLinearGradient(fill.from, fill.to))
                             : QGradient(QRadialGradient(fill.from, fill.radius));
    for (const GradientStop& stop : fill.stops) {
        gradient.setColorAt(stop.at, stop.colour);
    }
    return gradient;
}

void PaintShape(QPainter& painter, const Shape& shape) {
    painter.setBrush(Brush(shape.fill));
    // A QPen of width 0 would still draw a one-pixel line in Qt, so a shape without an outline
    // needs NoPen explicitly.
    painter.setPen(shape.penWidth > 0 ? QPen(shape.pen, shape.penWidth, Qt::SolidLine, Qt::RoundCap)
                                      : QPen(Qt::NoPen));
    switch (shape.form) {
    case Shape::Form::RoundedSquare:
        painter.drawRoundedRect(QRectF(shape.a, shape.b), shape.radius, shape.radius);
        break;
    case Shape::Form::Disc:
        painter.drawEllipse(shape.a, shape.radius, shape.radius);
        break;
    case Shape::Form::Line:
        painter.drawLine(shape.a, shape.b);
        break;
    }
}

// QString::number ignores the locale, so the decimal sign is a point, as SVG requires. Six
// significant digits turn an alpha of 120 out of 255 into 0.470588.
QString Number(double value) {
    return QString::number(value, 'g', 6);
}

// This form drops the alpha, so each caller writes the opacity as an attribute of its own.
QString SvgColour(const QColor& colour) {
    return colour.name(QColor::HexRgb);
}

// The gradient definition of a fill, under the given id.
QString SvgGradient(const Fill& fill, const QString& id) {
    QString text =
        fill.kind == Fill::Kind::Linear
            ? QStringLiteral("<linearGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" "
                             "x1=\"%2\" y1=\"%3\" x2=\"%4\" y2=\"%5\">")
                  .arg(id, Number(fill.from.x()), Number(fill.from.y()), Number(fill.to.x()),
                       Number(fill.to.y()))
            : QStringLiteral("<radialGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" "
                             "cx=\"%2\" cy=\"%3\" r=\"%4\">")
                  .arg(id, Number(fill.from.x()), Number(fill.from.y()), Number(fill.radius));
    for (const GradientStop& stop : fill.stops) {
        text += QStringLiteral("<stop offset=\"%1\" stop-color=\"%2\" stop-opacity=\"%3\"/>")
                    .arg(Number(stop.at), SvgColour(stop.colour), Number(stop.colour.alphaF()));
    }
    text += fill.kind == Fill::Kind::Linear ? QStringLiteral("</linearGradient>")
                                            : QStringLiteral("</radialGradient>");
    return text;
}

// The id matters only for the two gradient kinds, which reach the default case; Svg must have
// written a definition under that same id.
QString SvgPaint(const Fill& fill, const QString& gradientId) {
    switch (fill.kind) {
    case Fill::Kind::None:
        return QStringLiteral("fill=\"none\"");
    case Fill::Kind::Solid:
        return QStringLiteral("fill=\"%1\" fill-opacity=\"%2\"")
            .arg(SvgColour(fill.stops.front().colour), Number(fill.stops.front().colour.alphaF()));
    default:
        return QStringLiteral("fill=\"url(#%1)\"").arg(gradientId);
    }
}

QString SvgStroke(const Shape& shape) {
    if (shape.penWidth <= 0) {
        return {};
    }
    // The leading space separates the stroke from the paint attribute, because SvgElement joins
    // the two without one.
    return QStringLiteral(" stroke=\"%1\" stroke-opacity=\"%2\" stroke-width=\"%3\" "
                          "stroke-linecap=\"round\"")
        .arg(SvgColour(shape.pen), Number(shape.pen.alphaF()), Number(shape.penWidth));
}

QString SvgElement(const Shape& shape, const QString& paint) {
    const QString stroke = SvgStroke(shape);
    switch (shape.form) {
    case Shape::Form::RoundedSquare:
        return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" %6%7/>")
            .arg(Number(shape.a.x()), Number(shape.a.y()), Number(shape.b.x() - shape.a.x()),
                 Number(shape.b.y() - shape.a.y()), Number(shape.radius), paint, stroke);
    case Shape::Form::Disc:
        return QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" %4%5/>")
            .arg(Number(shape.a.x()), Number(shape.a.y()), Number(shape.radius), paint, stroke);
    case Shape::Form::Line:
        return QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" %5%6/>")
            .arg(Number(shape.a.x()), Number(shape.a.y()), Number(shape.b.x()), Number(shape.b.y()),
                 paint, stroke);
    }
    return {};
}

} // namespace

QImage AppIcon::Paint(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be cleared before the partly transparent
    // shapes are blended onto it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The cast avoids integer division, which would give 0 for sizes below 256; a size of 16 gives
    // 0.0625.
    painter.scale(size / double(DesignSize), size / double(DesignSize));
    for (const Shape& shape : Shapes(size >= SmallestWithScale)) {
        PaintShape(painter, shape);
    }
    return image;
}

QIcon AppIcon::Make() {
    // QIcon takes ownership of the engine. Of these sizes 16, 22 and 24 are painted without the
    // knob's scale.
    return QIcon(new PaintedIconEngine(&AppIcon::Paint, {16, 22, 24, 32, 48, 64, 128, 256}));
}

QByteArray AppIcon::Svg() {
    QString definitions;
    QString body;
    int gradients = 0;
    for (const Shape& shape : Shapes(true)) {
        // The number advances only after a gradient, so a solid shape or a line gets an id it
        // doesn't use. The plate's shadow leaves g0 unused, and the plate itself then takes it.
        const QString id = QStringLiteral("g%1").arg(gradients);
        if (shape.fill.kind == Fill::Kind::Linear || shape.fill.kind == Fill::Kind::Radial) {
            definitions += SvgGradient(shape.fill, id) + QLatin1Char('\n');
            ++gradients;
        }
        body += SvgElement(shape, SvgPaint(shape.fill, id)) + QLatin1Char('\n');
    }
    // The three-argument arg() replaces all places in one pass, so text inserted from the
    // definitions or the body is not searched for place markers again.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                          "viewBox=\"0 0 %1 %1\">\n<defs>\n%2</defs>\n%3</svg>\n")
        .arg(QString::number(DesignSize), definitions, body)
        .toUtf8();
}

} // namespace sonvirelle
