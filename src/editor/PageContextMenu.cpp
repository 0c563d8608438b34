/*
 * Builds a fresh context menu at each request by running the added sections in order, and opens it
 * if they put anything in.
 */
#include "PageContextMenu.h"

#include <QMenu>
#include <QWidget>

namespace sonvirelle {

void PageContextMenu::AddSection(Section section) {
    Sections.push_back(std::move(section));
}

void PageContextMenu::Attach(QWidget& widget) {
    widget.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&widget, &QWidget::customContextMenuRequested, this,
                     [this, &widget](const QPoint& at) { Open(widget, at); });
}

void PageContextMenu::Fill(QMenu& menu) const {
    for (const Section& section : Sections) {
        if (!menu.isEmpty()) {
            menu.addSeparator();
        }
        section(menu);
    }
}

void PageContextMenu::Open(QWidget& widget, const QPoint& at) {
    // Set before Fill, so that the sections can choose their items by the control under the
    // pointer.
    Control = widget.childAt(at);
    QMenu menu(&widget);
    Fill(menu);
    if (!menu.isEmpty()) {
        menu.exec(widget.mapToGlobal(at));
    }
}

} // namespace sonvirelle
