#pragma once

#include <QFont>

#include <functional>

class QWidget;

namespace sonvirelle {

class PageContextMenu;

// The window's zoom commands: Ctrl+Plus (or Ctrl+= on keyboards without a plus key), Ctrl+Minus
// and Ctrl+0 as shortcuts of the window, and the page menu's zoom section with every step.
// `set` is asked for a zoom in percent the musician chose.
void AddZoomCommands(QWidget& window, PageContextMenu& menu, const std::function<int()>& current,
                     const std::function<void(int percent)>& set);

// The program's font at a zoom (1 at 100 %): menus and message boxes are windows of their own
// and follow it.
QFont ZoomedFont(const QFont& plain, double zoom);

} // namespace sonvirelle
