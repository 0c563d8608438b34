#pragma once

#include "DotGlyph.h"
#include "SkinPicture.h"

#include <QChar>

#include <span>
#include <string_view>

namespace sonvirelle {

enum class LcdScheme;

// The 5 x 7 dot-matrix character set of the LCD displays: 96 glyphs side by side in a 480 x 7
// strip, glyph g at x = 5 g, in the order of CharacterSet. Two colour schemes: near-black dots
// on green, dark dots on blue, each on a cell colour a shade off the display's backlight so that
// every character cell shows faintly, as on a real module.
class LcdFont {
public:
    // Degree sign and division sign are U+00B0 and U+00F7 (bytes 176 and 247 in Windows-1252).
    static constexpr std::u16string_view CharacterSet =
        u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890 @-/\\_+*.,&':;!?"
        u"()[]{}=<>|#~%\"^\u00B0$\u00F7";
    static constexpr int GlyphCount = 96;
    static constexpr int GlyphWidth = 5;
    static constexpr int GlyphHeight = 7;
    static constexpr int BlankGlyph = 62;

    // The glyph table, in CharacterSet order.
    static std::span<const DotGlyph> glyphs();
    // The glyph of a character: its first match in CharacterSet, BlankGlyph when there is none.
    static int glyphIndex(QChar character);

    static SkinPicture paint(LcdScheme scheme, int scale);
};

} // namespace sonvirelle
