/*
 * Draws one band of a stacked picture. SetBitmap and SetImageRows change the cutting, so both go
 * through Rebuild, which makes the keyed-out copy and refits the control. SetActRow and
 * SetTransparent only choose what paintEvent takes from pictures already prepared.
 */
#include "TVurxImg.h"

#include "PictureCells.h"

#include <QPainter>

#include <algorithm>

namespace sonvirelle {

TVurxImg::TVurxImg(QWidget* parent) : TVurxGraphicControl(parent) {
    resize(100, 15);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TVurxImg::SetBitmap(const QPixmap& picture) {
    if (&picture == &Picture)
        return;
    Picture = picture;
    Rebuild();
}

void TVurxImg::SetImageRows(int rows) {
    // At least one row, because BandHeight divides by Rows.
    rows = std::max(rows, 1);
    if (rows == Rows)
        return;
    Rows = rows;
    // Keeps Row inside the new count: row 5 of 6 becomes 2 when only 3 rows remain.
    Row = std::min(Row, Rows - 1);
    Rebuild();
}

void TVurxImg::SetActRow(int row) {
    row = std::clamp(row, 0, Rows - 1);
    if (row == Row)
        return;
    Row = row;
    UpdateInReadingOrder();
}

void TVurxImg::SetTransparent(bool transparent) {
    TransparentValue = transparent;
    update();
}

int TVurxImg::BandHeight() const {
    // Whole pixels only: a 47-pixel picture of 3 rows gives bands of 15.
    return LogicalSize(Picture).height() / Rows;
}

void TVurxImg::Rebuild() {
    if (!Picture.isNull())
        TransparentPicture =
            KeyOutCellBackgrounds(Picture, {LogicalSize(Picture).width(), BandHeight()});
    HolderChanged();
}

QSize TVurxImg::FittedSize(QSize requested) const {
    if (Picture.isNull())
        return requested;
    return {LogicalSize(Picture).width(), BandHeight()};
}

void TVurxImg::paintEvent(QPaintEvent*) {
    if (Picture.isNull()) {
        DrawPlainRectangle();
        return;
    }
    QPainter painter(this);
    PaintInLayoutPixels(painter);
    const int band = BandHeight();
    DrawCell(painter, {0, 0}, TransparentValue ? TransparentPicture : Picture,
             QRect(0, Row * band, LayoutRect().width(), band));
}

} // namespace sonvirelle
