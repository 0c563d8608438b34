/*
 * Keeps lines of text and paints them cell by cell from a strip of glyphs. Setters that alter the
 * grid or its borders refit the control, while colour and active state only repaint. SetText and
 * SetLine compare ShownText from before and after the change, so assistive tools hear only of what
 * became visible. Painting finds each character's place in CharacterSet and cuts that glyph from
 * the strip.
 */
#include "TVurxLCD.h"

#include "PictureCells.h"

#include "ControlAccessibility.h"

#include <QAccessible>
#include <QPainter>
#include <QRegularExpression>

namespace sonvirelle {

namespace {

constexpr int GlyphWidth = 5;
constexpr int GlyphHeight = 7;
// One empty pixel separates neighbouring glyphs.
constexpr int CellPitch = GlyphWidth + 1;
constexpr int MaximumLines = 8;
constexpr int MaximumColumns = 32;

} // namespace

// A character's index here is its glyph's index in the strip, so the order must match the
// pictures. The 26 + 26 + 10 characters before the space put it at 62, which is BlankGlyph.
const QString TVurxLCD::CharacterSet =
    QStringLiteral(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890 "
                   u"@-/\\_+*.,&':;!?()[]{}=<>|#~%\"^\u00B0$\u00F7");

TVurxLCD::TVurxLCD(QWidget* parent) : TVurxGraphicControl(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    HolderChanged();
}

void TVurxLCD::SetActive(bool active) {
    ActiveValue = active;
    update();
}

void TVurxLCD::SetLCDColor(TLcdColors color) {
    Color = color;
    update();
}

void TVurxLCD::SetLCDLines(int lines) {
    // Values out of range are ignored, not clamped, and the old count stays.
    if (lines < 1 || lines > MaximumLines || lines == Lines)
        return;
    Lines = lines;
    HolderChanged();
}

void TVurxLCD::SetLCDColumns(int columns) {
    if (columns < 1 || columns > MaximumColumns || columns == Columns)
        return;
    Columns = columns;
    HolderChanged();
}

void TVurxLCD::SetLineSpacing(int spacing) {
    Spacing = spacing;
    HolderChanged();
}

void TVurxLCD::SetBorderHoriz(int border) {
    BorderX = border;
    HolderChanged();
}

void TVurxLCD::SetBorderVert(int border) {
    BorderY = border;
    HolderChanged();
}

void TVurxLCD::SetText(const QStringList& text) {
    // The pair comes first in the pattern, so \r\n counts as one break and not two.
    static const QRegularExpression LineBreak(QStringLiteral("\r\n|\r|\n"));
    // Joining and splitting again turns {"a\nb", "c"} into three lines. An empty list is handled
    // apart because splitting an empty string would give one empty line.
    QStringList lines = text.isEmpty() ? QStringList() : text.join(u'\n').split(LineBreak);
    if (lines == TextLines)
        return;
    // Must be taken before TextLines changes, or there would be nothing to compare with.
    const QString before = ShownText();
    TextLines = std::move(lines);
    UpdateInReadingOrder();
    NotifyTextChanged(before);
}

void TVurxLCD::SetLine(int line, const QString& text) {
    if (line < 1)
        return;
    if (line <= TextLines.size() && TextLines[line - 1] == text)
        return;
    const QString before = ShownText();
    while (TextLines.size() < line)
        TextLines.append(QString());
    TextLines[line - 1] = text;
    UpdateInReadingOrder();
    NotifyTextChanged(before);
}

QString TVurxLCD::ShownText() const {
    if (!ActiveValue)
        return {};
    QStringList lines;
    for (int line = 0; line < Lines; ++line) {
        const QString text = line < TextLines.size() ? TextLines[line] : QString();
        lines.append(text.left(Columns).trimmed());
    }
    return lines.join(u'\n').trimmed();
}

void TVurxLCD::NotifyTextChanged(const QString& before) {
    const QString after = ShownText();
    // Text beyond the columns or lines, or set while inactive, changes nothing the user can see.
    if (after == before)
        return;
    QAccessibleTextUpdateEvent event(this, 0, before, after);
    NotifyAssistiveTools(event);
}

void TVurxLCD::SetGlyphStrip(TLcdColors color, TVurxBmp* holder) {
    Relink(color == TLcdColors::lcBlue ? BlueGlyphs : GreenGlyphs, holder);
}

QColor TVurxLCD::BackgroundColor() const {
    const bool green = Color == TLcdColors::lcGreen;
    if (ActiveValue)
        return green ? QColor(170, 204, 136) : QColor(170, 204, 238);
    return green ? QColor(119, 153, 85) : QColor(119, 153, 187);
}

QPoint TVurxLCD::CellOrigin(int line, int column) const {
    return {BorderX + 1 + CellPitch * (column - 1),
            BorderY + 1 + (line - 1) * (GlyphHeight + Spacing)};
}

QSize TVurxLCD::FittedSize(QSize) const {
    // The defaults of 20 columns and 2 lines give 20 * 6 + 1 = 121 by 2 * 7 + 2 + 2 = 18 pixels.
    return QSize(Columns * CellPitch + 2 * BorderX + 1,
                 Lines * GlyphHeight + (Lines - 1) * Spacing + 2 * BorderY + 2);
}

void TVurxLCD::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintInLayoutPixels(painter);
    // WA_OpaquePaintEvent promises Qt that every pixel is painted, so the whole area is filled
    // before any early return.
    painter.fillRect(LayoutRect(), BackgroundColor());
    const TVurxBmp* strip = Usable(Color == TLcdColors::lcBlue ? BlueGlyphs : GreenGlyphs);
    if (!ActiveValue || !strip)
        return;
    for (int line = 1; line <= Lines; ++line) {
        const QString text = line <= TextLines.size() ? TextLines[line - 1] : QString();
        for (int column = 1; column <= Columns; ++column) {
            const QChar c = column <= text.size() ? text[column - 1] : QChar(u' ');
            qsizetype glyph = CharacterSet.indexOf(c);
            if (glyph < 0)
                glyph = BlankGlyph;
            DrawCell(painter, CellOrigin(line, column), strip->Bitmap(),
                     QRect(GlyphWidth * static_cast<int>(glyph), 0, GlyphWidth, GlyphHeight));
        }
    }
}

} // namespace sonvirelle
