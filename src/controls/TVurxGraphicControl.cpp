/*
 * Gives controls their zoom, picture links, focus marks and ordered repainting. Place and Refit
 * record a layout rectangle, set the widget geometry from it and let LayoutPlace recover it
 * without rounding loss. Painting scales from layout to widget pixels, and LayoutPoint goes the
 * opposite way for the pointer. A holder's signals arrive at HolderChanged, which refits before it
 * repaints. Updates that can wait are collected in one list for the whole application and sorted
 * by position.
 */
#include "TVurxGraphicControl.h"

#include "ControlAccessibility.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace sonvirelle {

namespace {

// The controls waiting for TVurxGraphicControl::UpdateInReadingOrder, updated on the next turn
// of the event loop. It lives as long as the application.
class PendingUpdates : public QObject {
public:
    static PendingUpdates& Instance() {
        // The application owns the object and deletes it; the guarded pointer then turns null
        // instead of dangling.
        static QPointer<PendingUpdates> pending;
        if (pending == nullptr) {
            pending = new PendingUpdates(QCoreApplication::instance());
        }
        return *pending;
    }

    void Add(QWidget* control) {
        if (std::ranges::any_of(Waiting, [control](const auto& w) { return w == control; })) {
            return;
        }
        Waiting.emplace_back(control);
        // Only the first control queues a Flush; those added before it runs join the same round.
        if (Waiting.size() == 1) {
            QMetaObject::invokeMethod(
                this, [this] { Flush(); }, Qt::QueuedConnection);
        }
    }

private:
    using QObject::QObject;

    void Flush() {
        std::vector<std::pair<QPoint, QWidget*>> placed;
        // The list is emptied first, so the next Add queues a new round. Controls deleted while
        // waiting have become null and are skipped.
        for (const QPointer<QWidget>& control : std::exchange(Waiting, {})) {
            if (control != nullptr) {
                // Window coordinates make controls with different parents comparable.
                placed.emplace_back(control->mapTo(control->window(), QPoint()), control.data());
            }
        }
        std::ranges::sort(placed, [](const auto& a, const auto& b) {
            return std::pair(a.first.y(), a.first.x()) < std::pair(b.first.y(), b.first.x());
        });
        for (const auto& [at, control] : placed) {
            control->update();
        }
    }

    std::vector<QPointer<QWidget>> Waiting;
};

} // namespace

void TVurxGraphicControl::UpdateInReadingOrder() {
    PendingUpdates::Instance().Add(this);
}

TVurxGraphicControl::TVurxGraphicControl(QWidget* parent) : QWidget(parent) {
    InstallControlAccessibility();
}

QRect TVurxGraphicControl::Zoomed(const QRect& place, qreal zoom) {
    // At zoom 1.5 two neighbours 21 wide, at x 0 and 21, get the edges 0, 32 and 63: widths 32 and
    // 31 with a shared edge.
    const auto edge = [zoom](int at) { return static_cast<int>(std::lround(at * zoom)); };
    const int left = edge(place.x());
    const int top = edge(place.y());
    return {left, top, edge(place.x() + place.width()) - left,
            edge(place.y() + place.height()) - top};
}

void TVurxGraphicControl::Place(const QRect& place, qreal zoom) {
    const bool rezoomed = zoom != ZoomValue;
    // Both fields must be set before setGeometry, because the resize event runs Refit, which reads
    // them through LayoutPlace.
    ZoomValue = zoom;
    LayoutBox = QRect(place.topLeft(), FittedSize(place.size()));
    setGeometry(Zoomed(LayoutBox, ZoomValue));
    // Painting depends on the zoom, and setGeometry need not repaint when the rectangle stays the
    // same.
    if (rezoomed)
        update();
}

QRect TVurxGraphicControl::LayoutPlace() const {
    const QRect now = geometry();
    // Dividing back can miss: at zoom 0.5 a width of 21 becomes 11, which would return as 22. The
    // recorded box is exact while the geometry still matches it.
    if (now == Zoomed(LayoutBox, ZoomValue))
        return LayoutBox;
    const auto layout = [this](int at) { return static_cast<int>(std::lround(at / ZoomValue)); };
    return {layout(now.x()), layout(now.y()), layout(now.width()), layout(now.height())};
}

void TVurxGraphicControl::PaintInLayoutPixels(QPainter& painter) const {
    const QSize layout = LayoutPlace().size();
    if (ZoomValue == 1.0 || layout.isEmpty())
        return;
    // Taken from the real sizes, not the zoom: 21 layout pixels rounded to 32 need 1.524, not 1.5,
    // to fill the widget.
    const qreal across = static_cast<qreal>(width()) / layout.width();
    const qreal down = static_cast<qreal>(height()) / layout.height();
    painter.scale(across, down);
    // Between whole zooms a picture cell lands on a fraction of device pixels: blend rather
    // than drop rows and columns of the art.
    const qreal density = ZoomValue * devicePixelRatioF();
    if (density != std::round(density))
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

QPoint TVurxGraphicControl::LayoutPoint(const QMouseEvent& event) const {
    const QPointF at = event.position();
    const QSize layout = LayoutPlace().size();
    if (ZoomValue == 1.0 || layout.isEmpty() || width() == 0 || height() == 0)
        return at.toPoint();
    // Whole layout pixels cover several widget pixels: every one of them is in that pixel.
    return {static_cast<int>(std::floor(at.x() * layout.width() / width())),
            static_cast<int>(std::floor(at.y() * layout.height() / height()))};
}

void TVurxGraphicControl::SetFocusMarkColor(const QColor& color) {
    FocusMark = color;
    if (hasFocus())
        update();
}

bool TVurxGraphicControl::Relink(QPointer<TVurxBmp>& link, TVurxBmp* holder) {
    if (link == holder)
        return false;
    // Drops all connections from the former holder to this control, so its later pictures cause no
    // refit here.
    if (link)
        disconnect(link, nullptr, this, nullptr);
    // Set before HolderChanged, since a control's FittedSize may read the link.
    link = holder;
    if (holder) {
        connect(holder, &TVurxBmp::BitmapChanged, this, [this] { HolderChanged(); });
        // The guarded pointer is already clear when destroyed() arrives.
        connect(holder, &QObject::destroyed, this, [this] { HolderChanged(); });
    }
    HolderChanged();
    return true;
}

const TVurxBmp* TVurxGraphicControl::Usable(const QPointer<TVurxBmp>& link) {
    return (link && !link->IsEmpty()) ? link.data() : nullptr;
}

void TVurxGraphicControl::Refit() {
    const QRect place = LayoutPlace();
    const QSize fitted = FittedSize(place.size());
    if (fitted == place.size())
        return;
    // Recorded before setGeometry, whose resize event calls Refit again. That call ends at once if
    // FittedSize returns its own result unchanged, a rule overrides must keep or the resizing
    // repeats.
    LayoutBox = QRect(place.topLeft(), fitted);
    setGeometry(Zoomed(LayoutBox, ZoomValue));
}

void TVurxGraphicControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Refit();
}

void TVurxGraphicControl::HolderChanged() {
    Refit();
    update();
}

void TVurxGraphicControl::DrawPlainRectangle() {
    QPainter painter(this);
    PaintInLayoutPixels(painter);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    // A one pixel outline reaches one pixel beyond the rectangle's width and height; the shorter
    // sides keep it inside.
    painter.drawRect(LayoutRect().adjusted(0, 0, -1, -1));
}

void TVurxGraphicControl::DrawFocusMark(QPainter& painter) const {
    if (!hasFocus())
        return;
    // Brackets rather than a frame: they read on the dark panel and on the lit faces alike and
    // leave the control's own picture visible.
    const QSize size = LayoutPlace().size();
    // A third of the shorter side, at least 3: a 21 by 21 button gets legs of 7.
    DrawFocusCorners(painter, size, std::max(3, std::min(size.width(), size.height()) / 3),
                     FocusMark);
}

// Whole pixels, so they stay sharp at any density.
void TVurxGraphicControl::DrawFocusCorners(QPainter& painter, QSize size, int leg,
                                           const QColor& colour) {
    const int right = size.width() - 1;
    const int bottom = size.height() - 1;
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
        // Legs on the far side run inwards and end on the corner: size 21 and leg 7 cover 14 to
        // 20.
        const int left = corner.x() == 0 ? 0 : right - leg + 1;
        const int top = corner.y() == 0 ? 0 : bottom - leg + 1;
        painter.fillRect(QRect(left, corner.y(), leg, 1), colour);
        painter.fillRect(QRect(corner.x(), top, 1, leg), colour);
    }
}

void TVurxGraphicControl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The brackets are drawn from hasFocus() while painting, so a change of focus shows only after
    // a repaint.
    update();
}

void TVurxGraphicControl::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void TVurxGraphicControl::NotifyValueChanged(int value) {
    QAccessibleValueChangeEvent event(this, value);
    NotifyAssistiveTools(event);
}

} // namespace sonvirelle
