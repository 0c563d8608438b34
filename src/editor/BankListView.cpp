#include "BankListView.h"

#include "BankLists.h"
#include "TVurxGraphicControl.h"

#include <QPainter>

#include <algorithm>

namespace sonvirelle {

BankListView::BankListView(QWidget* parent) : QTreeWidget(parent) {}

void BankListView::SetFocusMarkColor(const QColor& color) {
    FocusMark = color;
    viewport()->update();
}

void BankListView::paintEvent(QPaintEvent* event) {
    QTreeWidget::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    // Drawn in the list's own pixels at the window's zoom, as the panel's controls are, with
    // legs one row long.
    const qreal zoom =
        std::max(0.5, viewport()->height() / qreal(BankLists::RowHeight * BankLists::VisibleRows));
    QPainter painter(viewport());
    painter.scale(zoom, zoom);
    const QSize layoutSize(qRound(viewport()->width() / zoom), qRound(viewport()->height() / zoom));
    TVurxGraphicControl::DrawFocusCorners(painter, layoutSize, BankLists::RowHeight, FocusMark);
}

void BankListView::focusInEvent(QFocusEvent* event) {
    QTreeWidget::focusInEvent(event);
    viewport()->update();
}

void BankListView::focusOutEvent(QFocusEvent* event) {
    QTreeWidget::focusOutEvent(event);
    viewport()->update();
}

} // namespace sonvirelle
