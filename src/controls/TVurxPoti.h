#pragma once

#include "KeySteps.h"
#include "TVurxGraphicControl.h"
#include "TVurxLabel.h"
#include "VurxEvents.h"

#include <QLabel>
#include <QPointer>
#include <QString>

namespace sonvirelle {

// The rotary knob. It shows one frame of a shared strip and follows the pointer's angle around
// its centre over 270 degrees while the left button is held. Every value change is written as
// text (offset, divisor, decimals, sign, unit, or an entry of MapList) into the linked labels.
class TVurxPoti : public TVurxGraphicControl {
    Q_OBJECT
public:
    explicit TVurxPoti(QWidget* parent = nullptr);

    QLabel* PosLabel() const { return PlainLabel; }
    void SetPosLabel(QLabel* label);
    TVurxLabel* PosVurxLabel() const { return FontLabel; }
    void SetPosVurxLabel(TVurxLabel* label);
    const QString& PosLabelAdding() const { return Adding; }
    void SetPosLabelAdding(const QString& adding);
    bool PosLabelPositiveSign() const { return PositiveSign; }
    void SetPosLabelPositiveSign(bool positiveSign);
    int PosLabelOffset() const { return Offset; }
    void SetPosLabelOffset(int offset);
    double PosLabelDivisor() const { return Divisor; }
    void SetPosLabelDivisor(double divisor);
    int PosLabelDigits() const { return Digits; }
    void SetPosLabelDigits(int digits);

    TVurxBmp* VurxBitmap() const { return Holder; }
    void SetVurxBitmap(TVurxBmp* holder);
    bool Transparent() const { return TransparentValue; }
    void SetTransparent(bool transparent);

    int Maximum() const { return MaximumValue; }
    void SetMaximum(int maximum);
    int Minimum() const { return MinimumValue; }
    void SetMinimum(int minimum);
    int Position() const { return PositionValue; }
    void SetPosition(int position);
    // Moves Position as the user's hand does (drag, keys, assistive tools): clamped, and when it
    // changes, redrawn, relabelled and OnChange raised.
    void TurnTo(int position);
    const QString& MapList() const { return MapText; }
    void SetMapList(const QString& mapList);
    int ImageCount() const { return Images; }
    void SetImageCount(int imageCount);

    // The strip frame shown for Position.
    int FrameIndex() const { return Frame; }
    // The text the labels receive for Position.
    QString ValueText() const;

    // Between these two, redraws and relabels are only recorded and carried out once at the end.
    void BeginUpdate();
    void EndUpdate();

    TNotifyEvent<TVurxPoti> OnMouseEnter;
    TNotifyEvent<TVurxPoti> OnMouseLeave;
    TMouseEvent<TVurxPoti> OnMouseDown;
    TMouseEvent<TVurxPoti> OnMouseUp;
    TMouseMoveEvent<TVurxPoti> OnMouseMove;
    TNotifyEvent<TVurxPoti> OnChange;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    QSize FittedSize(QSize requested) const override;
    void HolderChanged() override;

private:
    QSize FrameSize() const;
    void Redraw();
    void Relabel();
    int ValueAtPoint(QPoint point) const;

    QPointer<QLabel> PlainLabel;
    QPointer<TVurxLabel> FontLabel;
    QString Adding;
    bool PositiveSign = false;
    int Offset = 0;
    double Divisor = 1.0;
    int Digits = 1;
    QPointer<TVurxBmp> Holder;
    bool TransparentValue = false;
    int MaximumValue = 127;
    int MinimumValue = 0;
    int PositionValue = 64;
    QString MapText;
    QStringList MapEntries;
    int Images = 109;

    int Frame = 0;
    bool Dragging = false;
    bool UpdatesEnabled = true;
    bool RepaintPending = false;
    bool LabelPending = false;
    WheelNotches Wheel;
};

} // namespace sonvirelle
