/*
 * Paints one line of text centred, in glyphs cut from a font picture stacked top to bottom.
 * FitText turns the characters into glyph indexes and stops at the label's width; paintEvent then
 * draws exactly those. Mask gives a glyph its index and Widths its width, so the two strings must
 * stay in step.
 */
#include "TVurxLabel.h"

#include "PictureCells.h"

#include <QPainter>

namespace sonvirelle {

TVurxLabel::TVurxLabel(QWidget* parent) : TVurxGraphicControl(parent) {
    resize(100, 7);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Every pixel is painted (the font's ground, or the plain frame), so a new text repaints the
    // label alone, not the page beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TVurxLabel::SetVurxBitmap(TVurxBmp* holder) {
    Relink(Holder, holder);
}

void TVurxLabel::SetText(const QString& text) {
    if (text == TextValue)
        return;
    TextValue = text;
    UpdateInReadingOrder();
}

void TVurxLabel::SetCharMask(const QString& mask) {
    Mask = mask;
    // The mask's length sets the glyph height, so the label has to be refitted.
    HolderChanged();
}

QSize TVurxLabel::FittedSize(QSize requested) const {
    if (!Usable(Holder) || Mask.isEmpty())
        return requested;
    return {requested.width(), GlyphHeight()};
}

int TVurxLabel::GlyphHeight() const {
    // Callers must first check that the holder is usable and the mask not empty, since both are
    // relied on here.
    return Holder->Size().height() / static_cast<int>(Mask.size());
}

int TVurxLabel::GlyphWidth(qsizetype glyph) const {
    // A mask longer than its widths, or a non-digit, is a skin mistake: such glyphs take no room.
    if (glyph >= Widths.size() || !Widths[glyph].isDigit())
        return 0;
    return Widths[glyph].digitValue();
}

TVurxLabel::Fitted TVurxLabel::FitText() const {
    Fitted fitted;
    const qsizetype blank = Mask.indexOf(u' ');
    for (QChar c : TextValue) {
        qsizetype glyph = Mask.indexOf(c);
        // An unknown character shows as a blank, or is left out if the mask has no space.
        if (glyph < 0)
            glyph = blank;
        if (glyph < 0)
            continue;
        // One pixel goes between glyphs but not before the first: two of width 3 take 7.
        const int room = GlyphWidth(glyph) + (fitted.Width > 0 ? 1 : 0);
        if (fitted.Width + room > LayoutRect().width())
            break;
        fitted.Width += room;
        fitted.Glyphs.append(glyph);
    }
    return fitted;
}

void TVurxLabel::paintEvent(QPaintEvent*) {
    if (!Usable(Holder) || Mask.isEmpty()) {
        DrawPlainRectangle();
        return;
    }
    const QPixmap& font = Holder->Bitmap();
    const int glyphHeight = GlyphHeight();
    const Fitted fitted = FitText();
    QPainter painter(this);
    PaintInLayoutPixels(painter);
    painter.fillRect(LayoutRect(), Holder->PixelColor({0, 0}));
    // FitText never exceeds the label's width, so this cannot be negative; 7 pixels of text in 100
    // start at 46.
    int x = (LayoutRect().width() - fitted.Width) / 2;
    for (qsizetype glyph : fitted.Glyphs) {
        const int glyphWidth = GlyphWidth(glyph);
        DrawCell(painter, {x, 0}, font,
                 QRect(0, static_cast<int>(glyph) * glyphHeight, glyphWidth, glyphHeight));
        x += glyphWidth + 1;
    }
}

} // namespace sonvirelle
