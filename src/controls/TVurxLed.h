#pragma once

#include "TVurxGraphicControl.h"

#include <QPixmap>

namespace sonvirelle {

// A lamp: the left half of its picture is off, the right half on. Takes no mouse input.
class TVurxLed : public TVurxGraphicControl {
    Q_OBJECT
public:
    explicit TVurxLed(QWidget* parent = nullptr);

    const QPixmap& Bitmap() const { return Picture; }
    void SetBitmap(const QPixmap& picture);

    bool Shining() const { return ShiningValue; }
    void SetShining(bool shining);

protected:
    QSize FittedSize(QSize requested) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap Picture;
    bool ShiningValue = false;
};

} // namespace sonvirelle
