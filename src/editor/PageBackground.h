#pragma once

#include "VurxEvents.h"

#include <QPixmap>
#include <QWidget>

namespace sonvirelle {

// A page's painted background (ImageBG, ImageBankEditor, ImagePrefs): it fills its page with the
// picture, or with the faceplate colour while it has none, and reports mouse presses on the bare
// background so the window can be dragged by it. The page's controls are its children.
class PageBackground : public QWidget {
    Q_OBJECT
public:
    explicit PageBackground(QWidget* parent = nullptr);

    const QPixmap& Picture() const { return PictureValue; }
    // The picture painted for the page at `zoom` (1 at 100 %).
    void SetPicture(const QPixmap& picture, qreal zoom = 1.0);

    TMouseEvent<PageBackground> OnMouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPixmap PictureValue;
    qreal Zoom = 1.0;
};

} // namespace sonvirelle
