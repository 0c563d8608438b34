/*
 * Checks the program's icon in its three forms: the image painted at a given size, the window icon
 * built from several sizes, and the SVG text. The painted image is probed at a few points given as
 * fractions of its side, so the same checks serve each size.
 */
#include "AppIcon.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

TEST(AppIcon, EverySizeShowsThePlateWithGreenAndRedLampsAndTheKnob) {
    for (int size : {16, 22, 32, 48, 128, 256, 512}) {
        const QImage image = AppIcon::Paint(size);
        ASSERT_EQ(image.size(), QSize(size, size));
        // Coordinates are cut down to whole pixels: at size 16, 66/256 gives 4.125 and so column
        // 4.
        const auto at = [&](double x, double y) {
            return image.pixelColor(int(x * size), int(y * size)).toRgb();
        };
        EXPECT_EQ(at(0.0, 0.0).alpha(), 0) << size << ": corner outside the rounded plate";
        const QColor green = at(66 / 256.0, 64 / 256.0);
        EXPECT_GT(green.green(), 2 * green.red()) << size;
        const QColor red = at(202 / 256.0, 64 / 256.0);
        EXPECT_GT(red.red(), 2 * red.green()) << size;
        // A point 60 units above (128, 150) on the 256-unit drawing; at size 16 that is column 8,
        // row 5.
        const QColor knobRim = at(128 / 256.0, 150 / 256.0 - 60 / 256.0);
        EXPECT_EQ(knobRim.alpha(), 255) << size;
        EXPECT_GT(knobRim.lightness(), at(0.5, 0.88).lightness()) << size << ": steel over slate";
    }
}

TEST(AppIcon, WindowIconOffersTheUsualSizesAndPaintsTheOneAskedFor) {
    const QIcon icon = AppIcon::Make();
    EXPECT_EQ(icon.availableSizes().size(), 8);
    EXPECT_EQ(icon.availableSizes().front(), QSize(16, 16));
    // QImage compares the format as well as the pixels, so the pixmap's image is converted first.
    EXPECT_EQ(icon.pixmap(48).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              AppIcon::Paint(48));
}

TEST(AppIcon, SvgIsWellFormedAndEveryGradientItUsesIsDefined) {
    const QByteArray svg = AppIcon::Svg();
    QXmlStreamReader reader(svg);
    QSet<QString> defined;
    int shapes = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        // Matches linearGradient and radialGradient alike.
        if (reader.name().endsWith(QLatin1String("Gradient"))) {
            defined.insert(reader.attributes().value(QLatin1String("id")).toString());
        } else if (reader.name() != QLatin1String("svg") &&
                   reader.name() != QLatin1String("defs") &&
                   reader.name() != QLatin1String("stop")) {
            ++shapes;
        }
    }
    // Checked after the loop because atEnd is also true once the reader has met an error.
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_GT(shapes, 0);

    const QRegularExpression reference(QStringLiteral("url\\(#([^)]+)\\)"));
    int references = 0;
    for (auto match = reference.globalMatch(QString::fromUtf8(svg)); match.hasNext();) {
        const QString id = match.next().captured(1);
        EXPECT_TRUE(defined.contains(id)) << id.toStdString();
        ++references;
    }
    // Uses are counted, not different ids, so the numbers agree when each gradient is used once.
    EXPECT_EQ(references, defined.size()) << "a gradient defined but not used";
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 256 256\""));
}

} // namespace
} // namespace sonvirelle
