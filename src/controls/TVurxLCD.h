#pragma once

#include "TVurxGraphicControl.h"

#include <QPointer>
#include <QStringList>

namespace sonvirelle {

enum class TLcdColors { lcBlue, lcGreen };

// A character dot-matrix display: LCDLines x LCDColumns cells of 5 x 7 glyphs on a backlit
// tint. The glyph strips (96 glyphs of 5 x 7 side by side, in CharacterSet order) come from two
// holders, one per colour scheme, so every display of a window shares them.
class TVurxLCD : public TVurxGraphicControl {
    Q_OBJECT
public:
    // The glyph order of the strips; a character outside it shows as a blank.
    static const QString CharacterSet;
    static constexpr int BlankGlyph = 62;

    explicit TVurxLCD(QWidget* parent = nullptr);

    bool Active() const { return ActiveValue; }
    void SetActive(bool active);
    TLcdColors LCDColor() const { return Color; }
    void SetLCDColor(TLcdColors color);
    int LCDLines() const { return Lines; }
    void SetLCDLines(int lines);
    int LCDColumns() const { return Columns; }
    void SetLCDColumns(int columns);
    int LineSpacing() const { return Spacing; }
    void SetLineSpacing(int spacing);
    int BorderHoriz() const { return BorderX; }
    void SetBorderHoriz(int border);
    int BorderVert() const { return BorderY; }
    void SetBorderVert(int border);

    const QStringList& Text() const { return TextLines; }
    // Takes the lines of the list's full text, so a line holding line breaks becomes several.
    void SetText(const QStringList& text);
    // Writes line `line` (1-based); the lines before it become empty if they did not exist.
    void SetLine(int line, const QString& text);

    void SetGlyphStrip(TLcdColors color, TVurxBmp* holder);

    QColor BackgroundColor() const;
    // What the display shows, its lines cut to the columns, one per text line; empty when it is
    // not active.
    QString ShownText() const;
    // Top-left corner of the cell (1-based line and column).
    QPoint CellOrigin(int line, int column) const;

protected:
    QSize FittedSize(QSize requested) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Tells assistive tools what changed since `before`.
    void NotifyTextChanged(const QString& before);

    bool ActiveValue = true;
    TLcdColors Color = TLcdColors::lcBlue;
    int Lines = 2;
    int Columns = 20;
    int Spacing = 2;
    int BorderX = 0;
    int BorderY = 0;
    QStringList TextLines;
    QPointer<TVurxBmp> BlueGlyphs;
    QPointer<TVurxBmp> GreenGlyphs;
};

} // namespace sonvirelle
