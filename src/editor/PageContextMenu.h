#pragma once

#include <QPoint>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QWidget;

namespace sonvirelle {

// The menu of the right mouse button on a page's background. Each part of the editor adds a
// section of items to it once; the menu is built afresh from the sections each time it opens, so
// the items always name what they would do now. Sections are separated by a line.
class PageContextMenu {
public:
    using Section = std::function<void(QMenu& menu)>;

    void AddSection(Section section);
    std::unique_ptr<QMenu> Build(QWidget* parent) const;
    // Builds the menu and runs it at a screen position until an item is chosen or it closes.
    void Popup(QWidget* parent, QPoint at) const;

private:
    std::vector<Section> Sections;
};

} // namespace sonvirelle
