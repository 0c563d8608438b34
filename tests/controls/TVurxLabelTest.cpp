/*
 * Checks two labels by their measured layout and their painted pixels: one that draws text from a
 * bitmap font, and one that changes colours under the pointer. For the first, a synthetic font is
 * built from the label's own default mask and widths, so ink columns in a screenshot can be
 * predicted exactly. The second is driven by simulated pointer moves and a click on a stage.
 */
#include "TVurxLabel.h"
#include "SyntheticPictures.h"
#include "TVurxFlashLabel.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

const QColor FontBackground(67, 95, 111);
const QColor Ink(255, 255, 255);

// The window's font layout: 78 glyphs of 7 rows, 4 pixels wide, each glyph solid ink over its
// own width; the blank is all background.
QPixmap FontPicture() {
    const QString mask = QString::fromUtf16(TVurxLabel::DefaultCharMask);
    const QString widths = QString::fromUtf16(TVurxLabel::DefaultCharWidths);
    QImage image(4, 7 * static_cast<int>(mask.size()), QImage::Format_RGB32);
    image.fill(FontBackground);
    QPainter painter(&image);
    // Starts at 1 because glyph 0 is the blank and has to stay background. Glyph k fills rows 7k
    // to 7k + 6.
    for (int k = 1; k < mask.size(); ++k)
        painter.fillRect(0, 7 * k, widths[k].digitValue(), 7, Ink);
    painter.end();
    return QPixmap::fromImage(image);
}

class LabelStage : public testing::Test {
protected:
    LabelStage() {
        Font.SetBitmap(FontPicture());
        Label = new TVurxLabel(&Stage);
        Label->SetVurxBitmap(&Font);
        Label->resize(40, 20);
        Label->show();
    }

    // Columns of the label that show ink, as a string of '#' and '.'.
    QString InkColumns() {
        const QImage shot = test::Shot(*Label);
        QString columns;
        // Row 3 is enough because the glyphs are solid over all 7 rows. The comparison is exact,
        // so background and surroundings both count as '.'.
        for (int x = 0; x < shot.width(); ++x)
            columns += shot.pixelColor(x, 3) == Ink ? u'#' : u'.';
        return columns;
    }

    test::Stage Stage;
    TVurxBmp Font;
    TVurxLabel* Label = nullptr;
};

TEST_F(LabelStage, TakesTheGlyphHeightAndCentresTheText) {
    // The fixture asked for a height of 20; the font's 7 rows win.
    EXPECT_EQ(Label->height(), 7);
    Label->SetText(QStringLiteral("+63"));
    // Three glyphs of 3 pixels with two gaps of 1 make 11. Of the 29 columns left over from 40, 14
    // go to the left and the odd one to the right.
    EXPECT_EQ(Label->FitText().Width, 11);
    EXPECT_EQ(InkColumns(), QString(14, u'.') + "###.###.###" + QString(15, u'.'));
    Label->SetText(QStringLiteral("12.7"));
    EXPECT_EQ(Label->FitText().Width, 12);
}

TEST_F(LabelStage, CutsTextAtTheLastWholeGlyphAndBlanksUnknownCharacters) {
    Label->resize(17, 7);
    Label->SetText(QStringLiteral("AAAAA"));
    // Four glyphs take 4 * 3 + 3 = 15 pixels; a fifth would need 19, more than the 17 available.
    EXPECT_EQ(Label->FitText().Glyphs.size(), 4);
    EXPECT_EQ(Label->FitText().Width, 15);
    Label->resize(40, 7);
    Label->SetText(QStringLiteral("1%1"));
    // The unknown % still takes the room of a blank.
    EXPECT_EQ(Label->FitText().Width, 2 + 2 + 3);
    Label->SetCharMask(QStringLiteral("0123456789"));
    EXPECT_EQ(Label->FitText().Glyphs.size(), 2) << "no blank in the mask: unknowns take no room";
}

TEST_F(LabelStage, WithoutFontDrawsAPlainRectangle) {
    Label->SetText(QStringLiteral("12"));
    Label->SetVurxBitmap(nullptr);
    EXPECT_EQ(test::Shot(*Label).pixelColor(5, 3), QColor(Qt::white));
}

TEST(VurxFlashLabel, LightsUpWhileThePointerIsOverIt) {
    test::Stage stage;
    auto* link = new TVurxFlashLabel(&stage);
    link->setText(QStringLiteral("www"));
    link->SetColor(QColor(10, 20, 30));
    link->SetHighLightColorBG(QColor(0, 0, 128));
    link->setGeometry(10, 10, 60, 20);
    link->show();
    int clicks = 0;
    link->OnClick = [&](TVurxFlashLabel&) { ++clicks; };
    // Starting outside makes the next move cross the label's edge, which is what lights it up.
    test::MoveTo(stage, {100, 100});
    test::MoveTo(stage, {15, 15});
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    // Pixel (58, 1) lies in the top right corner of the 60 x 20 label, clear of the short text, so
    // it shows the background colour.
    EXPECT_EQ(test::Shot(*link).pixelColor(58, 1), QColor(0, 0, 128));
    test::MoveTo(stage, {100, 100});
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(test::Shot(*link).pixelColor(58, 1), QColor(10, 20, 30));
    test::ClickAt(*link);
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace sonvirelle
