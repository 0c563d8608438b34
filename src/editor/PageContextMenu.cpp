#include "PageContextMenu.h"

#include <QMenu>

namespace sonvirelle {

void PageContextMenu::AddSection(Section section) {
    Sections.push_back(std::move(section));
}

std::unique_ptr<QMenu> PageContextMenu::Build(QWidget* parent) const {
    auto menu = std::make_unique<QMenu>(parent);
    for (const Section& section : Sections) {
        if (!menu->isEmpty()) {
            menu->addSeparator();
        }
        section(*menu);
    }
    return menu;
}

void PageContextMenu::Popup(QWidget* parent, QPoint at) const {
    const std::unique_ptr<QMenu> menu = Build(parent);
    if (!menu->isEmpty()) {
        menu->exec(at);
    }
}

} // namespace sonvirelle
