#pragma once

#include "DotGlyph.h"
#include "SkinPicture.h"

#include <QString>

#include <span>
#include <string_view>

class QPainter;

namespace sonvirelle {

// The value labels' proportional pixel font: 78 glyphs of 7 rows (capitals and digits on rows 1
// to 5, one row below for descenders), stacked in a 4-pixel-wide picture in the order of
// CharMask, each as wide as its CharWidths digit. The asterisk comes last, so that the bank name
// labels can show the mark of a bank that differs from its file. The same glyphs, with an arrow
// added, letter the button faces and the caption strips, so all small text on the panel is one
// typeface.
class BitmapFont {
public:
    static constexpr std::string_view CharMask =
        " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+-<>.,/=#\\()_:*";
    static constexpr std::string_view CharWidths =
        "132333333333333333313334433333333433333333233123243333333334333323311334322313";
    static constexpr int GlyphHeight = DotGlyph::Rows;
    static constexpr int PictureWidth = 4;
    static constexpr int GlyphCount = 78;

    // The glyph table, in CharMask order.
    static std::span<const DotGlyph> glyphs();

    // The label font picture: 4 x 546, white and light-grey dots on Palette::ValueLabel.
    static SkinPicture paint(int scale);

    // Caption lettering: glyphs of the font plus an arrow, one blank column between glyphs.
    // Characters without a glyph are skipped.
    static const DotGlyph* captionGlyph(QChar character);
    static int captionWidth(QStringView text);
    static void drawCaption(QPainter& painter, QPoint topLeft, QStringView text, QColor ink,
                            QColor softInk);
};

} // namespace sonvirelle
