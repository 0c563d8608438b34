#pragma once

#include "VurxEvents.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

namespace sonvirelle {

// A page's painted background (ImageBG, ImageBankEditor, ImagePrefs): it fills its page with the
// picture, or with the faceplate colour while it has none, and reports mouse presses on the bare
// background so the window can be dragged by it. The page's controls are its children.
class PageBackground : public QWidget {
    Q_OBJECT
public:
    explicit PageBackground(QWidget* parent = nullptr);

    using PictureSource = std::function<QPixmap()>;

    const QPixmap& Picture() const { return PictureValue; }
    // The picture painted for the page at `zoom` (1 at 100 %).
    void SetPicture(const QPixmap& picture, qreal zoom = 1.0);
    // The same, painted by `source` now, or, while the page is hidden, when it is next shown: a
    // panel nobody opens costs nothing at start.
    void SetPictureSource(PictureSource source, qreal zoom = 1.0);

    TMouseEvent<PageBackground> OnMouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPixmap PictureValue;
    qreal Zoom = 1.0;
    PictureSource Source; // set while the picture waits for the page to be shown
};

} // namespace sonvirelle
