/*
 * Checks how captions are split over two lines, whether they fit, and where they land on the
 * painted strips. Positions are logical pixels: a band is 14 rows high with its last row kept
 * clear, and a knob is probed through a narrow window around its centre. Ink is whatever differs
 * from the panel colour, so one search serves to show both that a caption is present and that a
 * gap is empty.
 */
#include "CaptionStrips.h"
#include "BitmapFont.h"
#include "SkinPalette.h"

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

QString toQString(std::string_view text) {
    // Decoding as UTF-8 turns a character of several bytes into one QChar for the glyph lookup.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool hasInk(const SkinPicture& strip, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (strip.logicalPixel(x, y).rgb() != Palette::Panel) {
                return true;
            }
        }
    }
    return false;
}

TEST(CaptionStrips, SplitsLongCaptionsWhereTheLinesAreMostEven) {
    // Each case is a caption and its two lines. FEEDBK DELAY 1 could break at either space, and
    // FEEDBK over DELAY 1 is more even than FEEDBK DELAY over 1. FINE 1 stays whole in spite of
    // its space.
    const std::tuple<const char16_t*, QString, QString> cases[] = {
        {u"REVERB TIME", "REVERB", "TIME"},
        {u"DIFFUS", "DIFFUS", ""},
        {u"FEEDBK DELAY 1", "FEEDBK", "DELAY 1"},
        {u"EQ LOW FREQ", "EQ LOW", "FREQ"},
        {u"L-CH DELAY 1", "L-CH", "DELAY 1"},
        {u"FINE 1", "FINE 1", ""},
        {u"", "", ""}};
    for (const auto& [caption, first, second] : cases) {
        const auto lines = CaptionStrips::captionLines(QStringView(caption));
        EXPECT_EQ(lines[0], first) << QString::fromUtf16(caption).toStdString();
        EXPECT_EQ(lines[1], second);
    }
}

TEST(CaptionStrips, EveryVariationCaptionFitsUnderItsKnob) {
    for (const auto& band : CaptionStrips::variationCaptions()) {
        for (const std::string_view caption : band) {
            const QString text = toQString(caption);
            for (const QString& line : CaptionStrips::captionLines(text)) {
                // Staying two columns below the pitch keeps the captions of neighbouring knobs
                // from touching.
                EXPECT_LE(BitmapFont::captionWidth(line), CaptionStrips::KnobPitch - 2) << caption;
            }
            for (const QChar character : text) {
                EXPECT_TRUE(character == u' ' || BitmapFont::captionGlyph(character) != nullptr)
                    << caption;
            }
        }
    }
}

TEST(CaptionStrips, CaptionsStandUnderTheirKnobsOnly) {
    const SkinPicture strip = CaptionStrips::paintVariation(1);
    const auto& captions = CaptionStrips::variationCaptions();
    for (int band = 0; band < CaptionStrips::VariationBands; ++band) {
        for (int column = 0; column < CaptionStrips::VariationColumns; ++column) {
            const int centre = CaptionStrips::FirstKnobCentre + column * CaptionStrips::KnobPitch;
            // The window is five columns about the centre and the band's first 13 rows: band 3 is
            // searched in rows 42 to 54, and row 55 is left to the check after the loop.
            const QRect under(centre - 2, band * 14, 5, 13);
            const bool captioned =
                !captions[static_cast<std::size_t>(band)][static_cast<std::size_t>(column)].empty();
            EXPECT_EQ(hasInk(strip, under), captioned) << "band " << band << " knob " << column;
        }
        EXPECT_FALSE(hasInk(strip, QRect(0, band * 14 + 13, 201, 1)))
            << "band " << band << " keeps its bottom row clear";
    }
}

TEST(CaptionStrips, OscillatorBandsNameTheirKnobs) {
    const SkinPicture strip = CaptionStrips::paintOscillator(1);
    for (int band = 0; band < 2; ++band) {
        for (int knob = 0; knob < 4; ++knob) {
            // Knob centres lie at 13, 47, 81 and 115, and the upper seven rows of the band are
            // searched.
            EXPECT_TRUE(hasInk(strip, QRect(13 + 34 * knob - 2, band * 14, 5, 7)));
        }
        EXPECT_FALSE(hasInk(strip, QRect(0, band * 14 + 13, 129, 1)));
    }
    EXPECT_NE(strip.image.copy(strip.sourceRect(0, 0)), strip.image.copy(strip.sourceRect(0, 1)));
}

} // namespace
} // namespace sonvirelle
