/*
 * Checks the small label font in three forms: as a table of dot rows, as the picture painted from
 * it, and as a measure for captions. The table is held against CharMask and CharWidths, which run
 * in the same order, so one index serves a character, its width and its rows. The picture test
 * then uses that index as a vertical position in the strip.
 */
#include "BitmapFont.h"
#include "SkinPalette.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

TEST(BitmapFont, TableFollowsCharMaskAndCharWidths) {
    const auto glyphs = BitmapFont::glyphs();
    // Equal sizes are asserted first because the loop reads both strings at the table's index.
    ASSERT_EQ(glyphs.size(), BitmapFont::CharMask.size());
    ASSERT_EQ(BitmapFont::CharWidths.size(), BitmapFont::CharMask.size());
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "glyph " << k << " '" << BitmapFont::CharMask[k] << "'");
        EXPECT_EQ(glyphs[k].character, static_cast<char16_t>(BitmapFont::CharMask[k]));
        // A width is stored as a digit character, so '4' - '0' gives 4.
        EXPECT_EQ(glyphs[k].width(), BitmapFont::CharWidths[k] - '0');
        EXPECT_LE(glyphs[k].width(), BitmapFont::PictureWidth);
        for (const std::string_view row : glyphs[k].rows) {
            EXPECT_EQ(static_cast<int>(row.size()), glyphs[k].width());
            EXPECT_EQ(row.find_first_not_of(".#+"), std::string_view::npos) << row;
        }
    }
}

TEST(BitmapFont, PictureStacksGlyphsLeftAlignedOnTheLabelColour) {
    const SkinPicture font = BitmapFont::paint(1);
    EXPECT_EQ(font.logicalPixel(0, 0).rgb(), Palette::ValueLabel);
    const auto glyphs = BitmapFont::glyphs();
    for (int k = 0; k < BitmapFont::GlyphCount; ++k) {
        const DotGlyph& glyph = glyphs[static_cast<std::size_t>(k)];
        int ink = 0;
        for (int y = 0; y < BitmapFont::GlyphHeight; ++y) {
            for (int x = 0; x < BitmapFont::PictureWidth; ++x) {
                // Glyph k fills the GlyphHeight rows from k * GlyphHeight; columns past its own
                // width must keep the label colour.
                const QRgb pixel = font.logicalPixel(x, k * BitmapFont::GlyphHeight + y).rgb();
                if (x >= glyph.width()) {
                    EXPECT_EQ(pixel, Palette::ValueLabel) << "glyph " << k << " right of width";
                }
                ink += pixel == Palette::ValueInk ? 1 : 0;
            }
        }
        EXPECT_EQ(ink > 0, glyph.character != u' ') << "glyph " << k;
    }
}

TEST(BitmapFont, EveryGlyphButTheBlankIsDistinct) {
    const auto glyphs = BitmapFont::glyphs();
    for (std::size_t a = 0; a < glyphs.size(); ++a) {
        for (std::size_t b = a + 1; b < glyphs.size(); ++b) {
            EXPECT_NE(glyphs[a].rows, glyphs[b].rows)
                << "'" << char(glyphs[a].character) << "' and '" << char(glyphs[b].character)
                << "' look alike";
        }
    }
}

TEST(BitmapFont, CaptionsMeasureLikeTheValueLabels) {
    EXPECT_EQ(BitmapFont::captionWidth(u"+63"), 11);
    EXPECT_EQ(BitmapFont::captionWidth(u"12.7"), 12);
    // Glyph widths are added with one empty column between neighbours and none after the last,
    // which makes 11 here.
    EXPECT_EQ(BitmapFont::captionWidth(u"L\u2192R"), 3 + 1 + 4 + 1 + 3);
    EXPECT_EQ(BitmapFont::captionWidth(u"%"), 0) << "characters without a glyph take no room";
    EXPECT_EQ(BitmapFont::captionGlyph(u'%'), nullptr);
}

} // namespace
} // namespace sonvirelle
