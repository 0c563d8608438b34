#pragma once

#include "PageControls.h"
#include "PageLayout.h"

#include <QtGlobal>

class QWidget;

namespace sonvirelle {

class PageBackground;
class Skin;

// The window's three pages: the performance page, which is the window's own background, and the
// bank and preferences panels laid over it, each named as the layout names it, placed at the
// window's zoom and painted by the skin.
class PagePanels {
public:
    explicit PagePanels(QWidget& window);

    PageBackground& Page(EditorPage page) const { return *Panels[static_cast<std::size_t>(page)]; }
    PageControls::Pages All() const;
    // Each page at its place times `zoom` (1 at 100 %).
    void Place(qreal zoom);
    // Each page's background painted by the skin for the zoom and the device pixel ratio.
    void Paint(Skin& skin, qreal zoom, qreal devicePixelRatio);
    // A panel over the performance page, shown on top, or hidden again.
    void Open(EditorPage page);
    void Close(EditorPage page);

private:
    std::array<PageBackground*, 3> Panels;
};

} // namespace sonvirelle
