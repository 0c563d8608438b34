/*
 * Paints the test pictures, provides the stage, and turns points on a widget into mouse events and
 * pictures into colours to compare. Mouse events go to the native window in window coordinates, so
 * Qt itself chooses the widget that receives them. That needs a window that is already shown,
 * which the stage's constructor sees to.
 */
#include "SyntheticPictures.h"

#include <QPainter>
#include <QTest>
#include <QWindow>

namespace sonvirelle::test {

QColor CellColour(int index) {
    // Red carries the index and green the overflow, so index 300 gives (44, 101, 200) and stays
    // distinct from index 44.
    return {index % 256, 100 + index / 256, 200};
}

QColor GridColour(int column, int row) {
    // The channels must stay within 255, which allows columns 0 to 4 and rows 0 to 85. Column 3,
    // row 34 gives (190, 102, 77).
    return {40 + 50 * column, 3 * row, 77};
}

QPixmap Strip(int count, QSize cell) {
    QImage image(cell.width() * count, cell.height(), QImage::Format_RGB32);
    image.fill(KeyColour);
    QPainter painter(&image);
    for (int i = 0; i < count; ++i)
        painter.fillRect(cell.width() * i + 1, 1, cell.width() - 2, cell.height() - 2,
                         CellColour(i));
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap Grid(int columns, int rows, QSize cell) {
    // The image is not filled first, because the cells cover every pixel of it.
    QImage image(cell.width() * columns, cell.height() * rows, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
            painter.fillRect(QRect(QPoint(column * cell.width(), row * cell.height()), cell),
                             GridColour(column, row));
    painter.end();
    return QPixmap::fromImage(image);
}

Stage::Stage() {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, StageColour);
    setPalette(colours);
    setAutoFillBackground(true);
    resize(700, 300);
    show();
    (void)QTest::qWaitForWindowExposed(this);
}

namespace {

QWindow* WindowOf(QWidget& widget) {
    // A widget's window has no handle until its native window exists, so the widget must be on a
    // shown stage.
    return widget.window()->windowHandle();
}

QPoint InWindow(QWidget& widget, QPoint point) {
    return widget.mapTo(widget.window(), point);
}

} // namespace

void PressAt(QWidget& widget, QPoint point, Qt::MouseButton button) {
    QTest::mousePress(WindowOf(widget), button, {}, InWindow(widget, point));
}

void MoveTo(QWidget& widget, QPoint point) {
    QTest::mouseMove(WindowOf(widget), InWindow(widget, point));
}

void ReleaseAt(QWidget& widget, QPoint point, Qt::MouseButton button) {
    QTest::mouseRelease(WindowOf(widget), button, {}, InWindow(widget, point));
}

void ClickAt(QWidget& widget, QPoint point, Qt::MouseButton button) {
    PressAt(widget, point, button);
    ReleaseAt(widget, point, button);
}

void ClickAt(QWidget& widget, Qt::MouseButton button) {
    ClickAt(widget, widget.rect().center(), button);
}

QImage Shot(QWidget& widget) {
    QWidget* parent = widget.parentWidget();
    // Grabbing through the parent includes the background behind transparent parts, which a grab
    // of the widget alone would miss.
    const QImage image =
        parent ? parent->grab(widget.geometry()).toImage() : widget.grab().toImage();
    // One pixel per widget pixel, also on a high-density screen.
    return image.scaled(widget.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace sonvirelle::test
