#pragma once

#include <QColor>
#include <QPoint>

#include <array>
#include <string_view>

class QPainter;

namespace sonvirelle {

// One pixel-art glyph as rows of dots that anyone can read and edit: '#' is a full dot, '+' a
// soft dot (drawn in the softer ink, to round corners), '.' background. All rows of a glyph have
// the same length, its width.
struct DotGlyph {
    static constexpr int Rows = 7;

    char16_t character;
    std::array<std::string_view, Rows> rows;

    int width() const { return static_cast<int>(rows[0].size()); }

    // Draws the dots as logical pixels from `topLeft`; on a painter whose device has a device
    // pixel ratio of n each dot covers n x n device pixels, so the glyph scales by whole pixels.
    void draw(QPainter& painter, QPoint topLeft, QColor ink, QColor softInk) const;
};

} // namespace sonvirelle
