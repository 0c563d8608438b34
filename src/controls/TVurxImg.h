#pragma once

#include "TVurxGraphicControl.h"

#include <QPixmap>

namespace sonvirelle {

// Shows one band of a picture of bands stacked top to bottom, so a caption panel follows the
// window's mode by one number. Transparent leaves out each band's bottom-left colour.
class TVurxImg : public TVurxGraphicControl {
    Q_OBJECT
public:
    explicit TVurxImg(QWidget* parent = nullptr);

    const QPixmap& Bitmap() const { return Picture; }
    void SetBitmap(const QPixmap& picture);
    int ImageRows() const { return Rows; }
    void SetImageRows(int rows);
    int ActRow() const { return Row; }
    void SetActRow(int row);
    bool Transparent() const { return TransparentValue; }
    void SetTransparent(bool transparent);

protected:
    QSize FittedSize(QSize requested) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    int BandHeight() const;
    void Rebuild();

    QPixmap Picture;
    QPixmap TransparentPicture;
    int Rows = 1;
    int Row = 0;
    bool TransparentValue = false;
};

} // namespace sonvirelle
