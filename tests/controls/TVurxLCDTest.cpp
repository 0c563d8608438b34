/*
 * Checks a character display through what it paints: a screenshot pixel is matched to a glyph
 * number, so the tests need no access to the display's internals. Each test gets a fresh green
 * display on a stage, with two strips of 96 glyphs whose colours identify the glyph. A test
 * changes text or settings, and GlyphAt turns a line and column, both counted from 1, back into a
 * glyph number.
 */
#include "TVurxLCD.h"
#include "SyntheticPictures.h"

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

// The window's display: green, 20 x 2, line spacing 4, one blank row above and below.
class DisplayStage : public testing::Test {
protected:
    DisplayStage() {
        Blue.SetBitmap(test::Strip(96, {5, 7}));
        Green.SetBitmap(test::Strip(96, {5, 7}));
        Display = new TVurxLCD(&Stage);
        Display->SetGlyphStrip(TLcdColors::lcBlue, &Blue);
        Display->SetGlyphStrip(TLcdColors::lcGreen, &Green);
        Display->SetLCDColor(TLcdColors::lcGreen);
        Display->SetLineSpacing(4);
        Display->SetBorderVert(1);
        Display->show();
    }

    // The glyph drawn in a cell, found by the colour of its middle pixel; -1 for none.
    int GlyphAt(int line, int column) {
        // Offset (2, 3) is the middle of a 5 x 7 glyph. The match works for pictures made by
        // test::Strip; a test with another picture has to compare the pixel itself.
        const QColor seen =
            test::Shot(*Display).pixelColor(Display->CellOrigin(line, column) + QPoint(2, 3));
        for (int glyph = 0; glyph < 96; ++glyph)
            if (seen == test::CellColour(glyph))
                return glyph;
        return -1;
    }

    test::Stage Stage;
    TVurxBmp Blue;
    TVurxBmp Green;
    TVurxLCD* Display = nullptr;
};

TEST_F(DisplayStage, SizesItselfFromItsGeometry) {
    // The width is 20 glyphs of 5 pixels plus 21 single columns between and around them, 121. Each
    // line takes 7 + 4 = 11 rows.
    EXPECT_EQ(Display->size(), QSize(121, 22));
    EXPECT_EQ(Display->CellOrigin(2, 1), QPoint(1, 13));
    Display->SetLCDLines(3);
    EXPECT_EQ(Display->size(), QSize(121, 33));
    // 33 and 0 columns and 9 lines are refused, not clamped: the earlier 20 and 3 stay.
    Display->SetLCDColumns(33);
    Display->SetLCDColumns(0);
    Display->SetLCDLines(9);
    EXPECT_EQ(Display->LCDColumns(), 20);
    EXPECT_EQ(Display->LCDLines(), 3);
}

TEST_F(DisplayStage, DrawsEachCharacterFromItsGlyph) {
    Display->SetText(
        {QStringLiteral("Az09 @\u00B0\u00E4"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY")});
    const struct {
        int line, column, glyph;
    } cases[] = {{1, 1, 0},  {1, 2, 51}, {1, 3, 61}, {1, 4, 60}, {1, 5, 62},
                 {1, 6, 63}, {1, 7, 93}, {1, 8, 62}, {1, 9, 62}, {2, 20, 19}};
    for (const auto& c : cases)
        EXPECT_EQ(GlyphAt(c.line, c.column), c.glyph) << c.line << ":" << c.column;
}

TEST_F(DisplayStage, LinesAreWrittenOneByOne) {
    Display->SetText({QStringLiteral("B")});
    EXPECT_EQ(GlyphAt(2, 1), 62);
    Display->SetLine(2, QStringLiteral("C"));
    EXPECT_EQ(GlyphAt(1, 1), 1);
    EXPECT_EQ(GlyphAt(2, 1), 2);
    Display->SetText({QStringLiteral("D\nE")});
    EXPECT_EQ(GlyphAt(2, 1), 4) << "a line break starts the next line";
}

TEST_F(DisplayStage, InactiveDisplayIsDarkAndEmpty) {
    Display->SetText({QStringLiteral("ABC")});
    Display->SetActive(false);
    // Not even the blank is painted, which would read as 62.
    EXPECT_EQ(GlyphAt(1, 1), -1);
    EXPECT_EQ(test::Shot(*Display).pixelColor(0, 0), QColor(119, 153, 85));
    Display->SetActive(true);
    EXPECT_EQ(GlyphAt(1, 1), 0);
    EXPECT_EQ(test::Shot(*Display).pixelColor(0, 0), QColor(170, 204, 136));
}

TEST_F(DisplayStage, ColourSchemeChoosesStripAndTint) {
    // Blue gets other colours than Green, since equal strips would not show which one was used.
    Blue.SetBitmap(test::Grid(96, 1, {5, 7}));
    Display->SetText({QStringLiteral("C")});
    Display->SetLCDColor(TLcdColors::lcBlue);
    const QImage shot = test::Shot(*Display);
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(170, 204, 238));
    EXPECT_EQ(shot.pixelColor(Display->CellOrigin(1, 1) + QPoint(2, 3)), test::GridColour(2, 0));
}

} // namespace
} // namespace sonvirelle
