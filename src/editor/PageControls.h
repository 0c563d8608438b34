#pragma once

#include "Controls.h"
#include "PageLayout.h"
#include "Skin.h"
#include "SkinHolders.h"

#include <QPointer>
#include <QString>

#include <array>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class QTreeWidget;

namespace sonvirelle {

// The widgets of the three pages, made from the page layout table by one loop: each control gets
// its place, pictures, hint, range, start value, label rule, radio group, Tag and enabled state,
// and every LED and value label is linked to the control it shows. The picture holders live here
// so that all knobs share one strip and a new device pixel ratio reaches every control at once.
class PageControls {
public:
    using Pages = std::array<QWidget*, 3>; // indexed by EditorPage

    explicit PageControls(Skin& skin);
    PageControls(const PageControls&) = delete;
    PageControls& operator=(const PageControls&) = delete;

    void Build(const Pages& pages, qreal devicePixelRatio);
    // Hands every control the skin's pictures for a device pixel ratio (at the zoom).
    void RefreshPictures(qreal devicePixelRatio);
    // Places every control at its layout place times `zoom` and paints the pictures for that
    // size, so the pages are drawn at the zoom rather than stretched.
    void SetZoom(qreal zoom, qreal devicePixelRatio);
    qreal Zoom() const { return ZoomValue; }
    // Tooltips on or off: the window's hint display.
    void ShowHints(bool show);
    // Names the controls that act on the edit layer after it (ControlAccess::AllLayers for all).
    void NameEditLayer(int layer);

    QWidget* Find(std::string_view name) const;
    // The control of a name the layout table holds, as its widget class.
    template <class Control> Control& Get(std::string_view name) const {
        auto* control = qobject_cast<Control*>(Find(name));
        if (control == nullptr) {
            throw std::logic_error("no control " + std::string(name) + " of that kind");
        }
        return *control;
    }

    std::size_t Count() const { return Widgets.size(); }

private:
    QWidget* Create(const ControlLayout& layout, QWidget* page);
    void Configure(const ControlLayout& layout, QWidget* widget);
    void LinkToOwner(const ControlLayout& layout, QWidget* widget);
    void SetPicturesOf(const ControlLayout& layout, QWidget* widget, const SkinPictures& pictures);
    // Names and descriptions for assistive tools, the focus mark, and Tab in reading order.
    void MakeAccessible(const ControlLayout& layout, QWidget* widget);
    void OrderTabStops();
    // The performance page's controls under a shown panel take no keys: Tab skips what is
    // hidden from sight.
    void FollowPanels(const Pages& pages);
    void CoverPerformancePage(const Pages& pages);

    Skin& Artwork;
    SkinHolders Holders;

    struct Placed {
        const ControlLayout* Layout;
        QPointer<QWidget> Widget;
    };
    std::vector<Placed> Widgets;
    std::map<std::string, std::size_t, std::less<>> ByName;
    std::unique_ptr<QObject> PanelShowWatcher;
    qreal ZoomValue = 1.0;
};

} // namespace sonvirelle
