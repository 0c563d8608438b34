#pragma once

#include <QPointF>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace sonvirelle {

// The four-corner morph pad: a square with a performance at each corner and a puck between them.
// Dragging the puck (or the arrow keys, a tenth of the way with Page Up and Page Down) reports
// the position, x rightward and y downward in 0..1; letting go reports the end of the move.
class MorphPad : public QWidget {
public:
    static constexpr double KeyStep = 0.02;

    explicit MorphPad(QWidget* parent = nullptr);

    // The corners' captions: top left, top right, bottom left, bottom right.
    void SetCorners(const QStringList& captions);
    void SetPosition(QPointF position);
    QPointF Position() const { return Puck; }
    // The pad works only while all four corners are chosen.
    void SetReady(bool ready);

    std::function<void(QPointF position)> OnMoved;
    std::function<void()> OnReleased;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QRectF Field() const;
    void MoveTo(QPointF position);

    QStringList Captions;
    QPointF Puck{0, 0};
    bool Ready = false;
    bool Dragging = false;
};

} // namespace sonvirelle
