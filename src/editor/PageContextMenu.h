#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QMenu;
class QPoint;

namespace sonvirelle {

// The menu the right mouse button opens on the pages and the bank lists. Each area adds a
// section that fills in its items when the menu opens, so the items follow the editor's state;
// sections are separated by a line.
class PageContextMenu : public QObject {
public:
    using Section = std::function<void(QMenu& menu)>;

    void AddSection(Section section);
    // A right click on widget (or the menu key while it has the focus) opens the menu there.
    void Attach(QWidget& widget);
    // Builds the menu from the sections; empty when no section had an item.
    void Fill(QMenu& menu) const;

    // The control under the pointer when the menu opened; none over a page's background.
    QPointer<QWidget> Control;

private:
    void Open(QWidget& widget, const QPoint& at);

    std::vector<Section> Sections;
};

} // namespace sonvirelle
