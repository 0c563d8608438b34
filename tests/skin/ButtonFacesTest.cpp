/*
 * Checks the painted key faces by looking for caption colours and body brightness at known places
 * in the grid. Captions are first measured against the face, then each captioned push face is
 * scanned for its ink, and the toggle grid is compared block against block. Positions are logical
 * pixels with a column step of 25 and a row step of 11; the whole-image comparisons go through
 * sourceRect to device pixels.
 */
#include "ButtonFaces.h"
#include "BitmapFont.h"
#include "SkinPalette.h"

#include <gtest/gtest.h>

#include <optional>

namespace sonvirelle {
namespace {

QString toQString(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Topmost row of a face that holds caption ink (white or yellow lettering).
std::optional<int> firstInkRow(const SkinPicture& grid, int column, int row, QRgb ink) {
    const QRect face = grid.cellRect(column, row);
    for (int y = face.top(); y <= face.bottom(); ++y) {
        for (int x = face.left(); x <= face.right(); ++x) {
            // The alpha byte is set because QColor::rgb() returns an opaque value.
            if (grid.logicalPixel(x, y).rgb() == (ink | 0xff000000u)) {
                return y - face.top();
            }
        }
    }
    // Finding no ink is a valid answer: a blank face and a caption in the other colour are both
    // recognised by it.
    return std::nullopt;
}

TEST(ButtonFaces, EveryCaptionFitsItsKeyAndHasGlyphs) {
    for (const auto* captions : {&ButtonFaces::ToggleCaptions, &ButtonFaces::PushCaptions}) {
        for (const std::string_view caption : *captions) {
            const QString text = toQString(caption);
            // At least four columns of the face stay free beside the widest caption.
            EXPECT_LE(BitmapFont::captionWidth(text), ButtonFaces::FaceSize.width() - 4) << caption;
            for (const QChar character : text) {
                EXPECT_NE(BitmapFont::captionGlyph(character), nullptr) << caption;
            }
        }
    }
}

TEST(ButtonFaces, PressedFaceIsDarkerAndOnePixelLower) {
    const SkinPicture grid = ButtonFaces::paintPushGrid(1);
    for (int row = 0; row < ButtonFaces::CaptionRows; ++row) {
        const bool yellow = ButtonFaces::PushCaptions[static_cast<std::size_t>(row)] == "EXIT" ||
                            ButtonFaces::PushCaptions[static_cast<std::size_t>(row)] == "DONE";
        const QRgb ink = yellow ? Palette::KeyCaptionExit : Palette::KeyCaption;
        const auto upRow = firstInkRow(grid, 0, row, ink);
        ASSERT_TRUE(upRow.has_value()) << "row " << row << " has its caption in its colour";
        EXPECT_FALSE(
            firstInkRow(grid, 0, row, yellow ? Palette::KeyCaption : Palette::KeyCaptionExit))
            << "row " << row << " uses one caption colour";
        // Pressed lettering is dimmed, so find its top by the key body instead: the body's top
        // edge drops by one row.
        const QColor upBody = grid.logicalPixel(12, 1 + row * 11);
        // The pressed face starts at column 25, so 25 + 12 is the middle of that key. In row 3 the
        // up body is read at y 34 and the pressed one at y 35.
        const QColor pressedBody = grid.logicalPixel(25 + 12, 2 + row * 11);
        EXPECT_LT(pressedBody.lightness(), upBody.lightness()) << "row " << row;
        EXPECT_EQ(grid.logicalPixel(25 + 12, row * 11).rgb(), Palette::Panel)
            << "row " << row << ": the pressed key leaves its top row to the panel";
    }
}

TEST(ButtonFaces, ToggleGridRepeatsUpAndPressedAsOnStates) {
    const SkinPicture grid = ButtonFaces::paintToggleGrid(2);
    // Columns 0 and 1 are up and pressed, 2 and 3 the same pair for the on state. The united
    // rectangle covers rows 0 to 34, at scale 2 an area of 100 by 770 pixels.
    const QImage up = grid.image.copy(grid.sourceRect(0, 0).united(grid.sourceRect(1, 34)));
    const QImage on = grid.image.copy(grid.sourceRect(2, 0).united(grid.sourceRect(3, 34)));
    EXPECT_EQ(up, on);
    // Four equal columns would pass the comparison above, so up and pressed must also differ.
    EXPECT_NE(grid.image.copy(grid.sourceRect(0, 0)), grid.image.copy(grid.sourceRect(1, 0)));
    EXPECT_EQ(grid.image.copy(grid.sourceRect(0, 33)), grid.image.copy(grid.sourceRect(0, 34)))
        << "the two blank faces";
    EXPECT_FALSE(firstInkRow(grid, 0, 33, Palette::KeyCaption).has_value());
}

} // namespace
} // namespace sonvirelle
