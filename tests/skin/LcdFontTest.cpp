/*
 * Checks the display font from its table to its painted strips. Glyphs stand in the order of
 * CharacterSet, and glyphIndex must return that position. The tests cover the order and shape of
 * the table, the uniqueness of its patterns, the lookup with its fallback to the blank, and the
 * two colours of each scheme.
 */
#include "LcdFont.h"
#include "Skin.h"
#include "SkinPalette.h"

#include <gtest/gtest.h>

#include <set>

namespace sonvirelle {
namespace {

TEST(LcdFont, TableHoldsTheCharacterSetInOrder) {
    const auto glyphs = LcdFont::glyphs();
    ASSERT_EQ(glyphs.size(), 96u);
    ASSERT_EQ(LcdFont::CharacterSet.size(), 96u);
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        EXPECT_EQ(glyphs[g].character, LcdFont::CharacterSet[g]) << "glyph " << g;
        EXPECT_EQ(glyphs[g].width(), LcdFont::GlyphWidth) << "glyph " << g;
        for (const std::string_view row : glyphs[g].rows) {
            EXPECT_EQ(row.size(), 5u) << "glyph " << g;
            EXPECT_EQ(row.find_first_not_of(".#"), std::string_view::npos) << "glyph " << g;
        }
    }
}

TEST(LcdFont, EveryGlyphButTheBlankHasDotsAndNoTwoAreAlike) {
    const auto glyphs = LcdFont::glyphs();
    // A string_view compares by content, so two glyphs with equal dots collide in this set
    // wherever their text is stored.
    std::set<std::array<std::string_view, 7>> seen;
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        const bool blank = g == static_cast<std::size_t>(LcdFont::BlankGlyph);
        bool dots = false;
        for (const std::string_view row : glyphs[g].rows) {
            dots = dots || row.find('#') != std::string_view::npos;
        }
        EXPECT_EQ(dots, !blank) << "glyph " << g;
        // The second member of insert's result is false when the pattern is already in the set.
        EXPECT_TRUE(seen.insert(glyphs[g].rows).second) << "glyph " << g << " repeats another";
    }
}

TEST(LcdFont, MapsCharactersToTheirGlyphs) {
    // Capitals run from 0 to 25 and small letters from 26 to 51; the digits start with 1 at 52 and
    // end with 0 at 61. The last two characters have no glyph and fall back to the blank, 62.
    const std::pair<char16_t, int> cases[] = {
        {u'A', 0},  {u'Z', 25},      {u'a', 26},      {u'z', 51}, {u'1', 52}, {u'0', 61},
        {u' ', 62}, {u'@', 63},      {u'?', 77},      {u'(', 78}, {u'^', 92}, {u'\u00B0', 93},
        {u'$', 94}, {u'\u00F7', 95}, {u'\u00E4', 62}, {u'`', 62}};
    for (const auto& [character, glyph] : cases) {
        EXPECT_EQ(LcdFont::glyphIndex(QChar(character)), glyph) << int(character);
    }
}

TEST(LcdFont, EachStripHasTwoColours) {
    const std::tuple<LcdScheme, QRgb, QRgb> schemes[] = {
        {LcdScheme::Green, Palette::LcdGreenCell, Palette::LcdGreenDot},
        {LcdScheme::Blue, Palette::LcdBlueCell, Palette::LcdBlueDot}};
    for (const auto& [scheme, cell, dot] : schemes) {
        const SkinPicture strip = LcdFont::paint(scheme, 1);
        std::set<QRgb> colours;
        for (int y = 0; y < 7; ++y) {
            // 96 glyphs of 5 columns make the strip 480 wide.
            for (int x = 0; x < 480; ++x) {
                colours.insert(strip.logicalPixel(x, y).rgb());
            }
        }
        // Comparing the whole set catches a blended in-between shade as well as a missing colour.
        EXPECT_EQ(colours, (std::set<QRgb>{cell | 0xff000000u, dot | 0xff000000u}));
        // Glyph 0 is A: its apex dot on the top row, the corners clear.
        EXPECT_EQ(strip.logicalPixel(2, 0).rgb(), dot | 0xff000000u);
        EXPECT_EQ(strip.logicalPixel(0, 0).rgb(), cell | 0xff000000u);
    }
}

} // namespace
} // namespace sonvirelle
