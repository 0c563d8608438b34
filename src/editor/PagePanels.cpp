/*
 * Makes the window's three page widgets, then places, paints and shows or hides them. The array
 * follows the order of EditorPage, because Page turns the enum value straight into an index. Place
 * and Paint both depend on the zoom, so a zoom change needs both calls.
 */
#include "PagePanels.h"

#include "PageBackground.h"
#include "Skin.h"
#include "TVurxGraphicControl.h"

namespace sonvirelle {

namespace {

constexpr EditorPage EveryPage[] = {EditorPage::Performance, EditorPage::Bank,
                                    EditorPage::Preferences};

} // namespace

PagePanels::PagePanels(QWidget& window)
    : Panels{new PageBackground(&window), new PageBackground(&window),
             new PageBackground(&window)} {
    Page(EditorPage::Performance).setObjectName(QStringLiteral("ImageBG"));
    for (const EditorPage page : {EditorPage::Bank, EditorPage::Preferences}) {
        const std::string_view name = PageLayout::Frame(page).panel;
        // PerformanceComparison looks a panel up by this object name, read from the same layout
        // field, so the two must stay in step.
        Page(page).setObjectName(
            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        Page(page).hide();
        Page(page).raise();
    }
}

PageControls::Pages PagePanels::All() const {
    return {Panels[0], Panels[1], Panels[2]};
}

void PagePanels::Place(qreal zoom) {
    for (const EditorPage page : EveryPage) {
        const LayoutRect& place = PageLayout::Frame(page).place;
        Page(page).setGeometry(
            TVurxGraphicControl::Zoomed(QRect(place.x, place.y, place.width, place.height), zoom));
    }
}

void PagePanels::Paint(Skin& skin, qreal zoom, qreal devicePixelRatio) {
    // At a device pixel ratio of 2 and a zoom of 1.5 the skin is asked for a ratio of 3.
    const qreal ratio = devicePixelRatio * zoom;
    for (const EditorPage page : EveryPage) {
        Page(page).SetPictureSource(
            [&skin, page, ratio] { return skin.pageBackground(page, ratio); }, zoom);
    }
}

void PagePanels::Open(EditorPage page) {
    Page(page).show();
    Page(page).raise();
}

void PagePanels::Close(EditorPage page) {
    Page(page).hide();
}

} // namespace sonvirelle
