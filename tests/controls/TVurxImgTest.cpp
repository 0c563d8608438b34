/*
 * Checks a control that shows one horizontal band out of a picture of stacked bands. Its height is
 * the picture's height divided by the number of bands, and the current row chooses the band. Each
 * test band has a block of its own colour at its own place, so a single pixel shows which band was
 * drawn and whether an older one is still visible.
 */
#include "TVurxImg.h"
#include "SyntheticPictures.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

// Bands of 201 x 14 on a red background; band r has one caption block of its own colour, placed
// further right in every band.
QPixmap Bands(int count) {
    QImage image(201, 14 * count, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    for (int r = 0; r < count; ++r)
        painter.fillRect(7 * r, 14 * r + 2, 7, 10, test::CellColour(r));
    painter.end();
    return QPixmap::fromImage(image);
}

class StripStage : public testing::Test {
protected:
    StripStage() {
        Strip = new TVurxImg(&Stage);
        Strip->SetBitmap(Bands(27));
        Strip->SetImageRows(27);
        Strip->show();
    }

    test::Stage Stage;
    TVurxImg* Strip = nullptr;
};

TEST_F(StripStage, KeepsTheRowInsideTheBands) {
    EXPECT_EQ(Strip->size(), QSize(201, 14));
    Strip->SetActRow(30);
    EXPECT_EQ(Strip->ActRow(), 26);
    EXPECT_EQ(test::Shot(*Strip).pixelColor(185, 6), test::CellColour(26));
    Strip->SetActRow(-1);
    EXPECT_EQ(Strip->ActRow(), 0);
}

// Two bands make a picture 28 high, so each is 14. With a count of 1 the whole picture is a single
// band of 28, and row 1 no longer exists and becomes 0. A count of 0 leaves it at 1.
TEST_F(StripStage, RowCountSetsTheHeightAndPullsTheRowIn) {
    Strip->SetBitmap(Bands(2));
    Strip->SetImageRows(2);
    Strip->SetActRow(1);
    EXPECT_EQ(Strip->height(), 14);
    Strip->SetImageRows(1);
    EXPECT_EQ(Strip->ActRow(), 0);
    EXPECT_EQ(Strip->height(), 28);
    Strip->SetImageRows(0);
    EXPECT_EQ(Strip->ImageRows(), 1);
}

// The block of band 1 covers x 7 to 13 and that of band 2 x 14 to 20. After the change x 9 must
// show the stage again, which fails if the new band is painted over the old one without renewing
// the background.
TEST_F(StripStage, TransparentBandLeavesNoTraceOfTheOldOne) {
    Strip->SetTransparent(true);
    Strip->SetActRow(1);
    QImage shot = test::Shot(*Strip);
    EXPECT_EQ(shot.pixelColor(9, 6), test::CellColour(1));
    EXPECT_EQ(shot.pixelColor(100, 6), test::StageColour);
    Strip->SetActRow(2);
    shot = test::Shot(*Strip);
    EXPECT_EQ(shot.pixelColor(9, 6), test::StageColour);
    EXPECT_EQ(shot.pixelColor(16, 6), test::CellColour(2));
}

} // namespace
} // namespace sonvirelle
