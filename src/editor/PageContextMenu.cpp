#include "PageContextMenu.h"

#include "PageBackground.h"

namespace sonvirelle {

void PageContextMenu::Add(const QString& text, const QKeySequence& keys,
                          std::function<void()> action) {
    QAction* item = Items.addAction(text);
    item->setShortcut(keys);
    // The window has its own shortcut for the command; this one only labels the item.
    item->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(item, &QAction::triggered, &Items, [action = std::move(action)] { action(); });
}

void PageContextMenu::AttachTo(PageBackground& page) {
    page.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&page, &QWidget::customContextMenuRequested, &Items,
                     [this, &page](const QPoint& at) { Items.popup(page.mapToGlobal(at)); });
}

} // namespace sonvirelle
