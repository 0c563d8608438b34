#pragma once

#include "TVurxBmp.h"

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QMouseEvent;
class QPainter;

namespace sonvirelle {

// What every skinned widget shares: the window's Tag (the layer of a per-layer control) and a
// guarded link to a picture holder. Qt child widgets draw on their parent's surface, so where
// a control leaves pixels out the parent's background shows through.
//
// A control thinks in layout pixels: its pictures, its hit tests and its drag steps are those of
// the page at its natural size. On a zoomed page the widget is `Zoom()` times as large; it paints
// through a painter scaled to its widget size and reads the pointer back in layout pixels, so a
// drag covers the same steps per layout pixel at every zoom.
class TVurxGraphicControl : public QWidget {
    Q_OBJECT
public:
    explicit TVurxGraphicControl(QWidget* parent = nullptr);

    int Tag() const { return TagValue; }
    void SetTag(int tag) { TagValue = tag; }

    // The colour of the corner marks a control that has the keyboard draws over itself.
    QColor FocusMarkColor() const { return FocusMark; }
    void SetFocusMarkColor(const QColor& color);

    qreal Zoom() const { return ZoomValue; }
    // Puts the control at `place` (layout pixels) on a page drawn `zoom` times its layout size.
    void Place(const QRect& place, qreal zoom);
    // The control's place and extent in layout pixels: its geometry at zoom 1.
    QRect LayoutPlace() const;
    QRect LayoutRect() const { return {QPoint(0, 0), LayoutPlace().size()}; }

    // A layout rectangle in widget pixels at a zoom. Edges are rounded, not sizes, so
    // neighbouring controls neither overlap nor leave gaps.
    static QRect Zoomed(const QRect& place, qreal zoom);

protected:
    // Points `link` at `holder` and follows it: a new picture or the holder's destruction calls
    // HolderChanged. Returns false when `link` already pointed there.
    bool Relink(QPointer<TVurxBmp>& link, TVurxBmp* holder);

    // The picture of a linked, non-empty holder, or nullptr.
    static const TVurxBmp* Usable(const QPointer<TVurxBmp>& link);

    // The size the control's pictures give it; a control without such a rule keeps any size.
    virtual QSize FittedSize(QSize requested) const { return requested; }
    void Refit();
    void resizeEvent(QResizeEvent* event) override;

    // Makes `painter` draw in layout pixels; pictures painted for the zoomed size come out
    // one to one at whole zooms.
    void PaintInLayoutPixels(QPainter& painter) const;
    // Where the pointer of a mouse event is, in layout pixels.
    QPoint LayoutPoint(const QMouseEvent& event) const;

    // A holder's picture came, changed or went.
    virtual void HolderChanged();

    // update() when the program is back in the event loop, together with every control that
    // asked meanwhile, top to bottom and left to right on the window. Showing a performance
    // changes some hundred controls: in that order Qt adds each one's place to the area to
    // repaint at its end instead of merging it into the middle.
    void UpdateInReadingOrder();

    // Plain outline and fill, the look of a control that has no picture.
    void DrawPlainRectangle();

    // Four corner brackets while the control has the keyboard; nothing otherwise. Painted last,
    // over the control's picture.
    void DrawFocusMark(QPainter& painter) const;

public:
    // The brackets on the corners of a rectangle of size, legs leg pixels long: the keyboard's
    // mark on every control of the panel, the bank lists too.
    static void DrawFocusCorners(QPainter& painter, QSize size, int leg, const QColor& colour);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // Tells assistive tools (screen readers) that the value they read has changed; Qt's own
    // widgets tell them the same way, whether or not one listens.
    void NotifyValueChanged(int value);

private:
    int TagValue = 0;
    qreal ZoomValue = 1.0;
    // The layout place Place or Refit last set; geometry set from elsewhere (at zoom 1 the only
    // way) overrides it.
    QRect LayoutBox;
    QColor FocusMark{255, 214, 64};
};

} // namespace sonvirelle
