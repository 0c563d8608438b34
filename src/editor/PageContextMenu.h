#pragma once

#include <QKeySequence>
#include <QMenu>
#include <QString>

#include <functional>

namespace sonvirelle {

class PageBackground;

// The menu the right mouse button opens on a page's bare background: the window's commands that
// have no key on the faceplate, each with its shortcut shown beside it.
class PageContextMenu {
public:
    void Add(const QString& text, const QKeySequence& keys, std::function<void()> action);
    // Opens the menu wherever the page asks for one.
    void AttachTo(PageBackground& page);

    QMenu& Menu() { return Items; }

private:
    QMenu Items;
};

} // namespace sonvirelle
