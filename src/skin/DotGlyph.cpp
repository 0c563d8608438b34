/*
 * Draws a glyph by filling a one-pixel logical square for each '#' or '+'; other characters are
 * skipped, so whatever was painted beneath shows through the background dots.
 */
#include "DotGlyph.h"

#include <QPainter>

namespace sonvirelle {

void DotGlyph::draw(QPainter& painter, QPoint topLeft, QColor ink, QColor softInk) const {
    for (int y = 0; y < Rows; ++y) {
        const std::string_view row = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < static_cast<int>(row.size()); ++x) {
            const char dot = row[static_cast<std::size_t>(x)];
            if (dot == '#' || dot == '+') {
                painter.fillRect(QRect(topLeft + QPoint(x, y), QSize(1, 1)),
                                 dot == '#' ? ink : softInk);
            }
        }
    }
}

} // namespace sonvirelle
