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
#include <span>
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
    // The controls of a name table, in its order.
    template <class Control, std::size_t N>
    std::array<Control*, N> GetAll(const std::array<const char*, N>& names) const {
        return GetEach<Control, N>([&](std::size_t index) { return names[index]; });
    }
    // The controls a table's entries name, in its order.
    template <class Control, class Entry, std::size_t N>
    std::array<Control*, N> GetAll(std::span<const Entry, N> table,
                                   const char* Entry::*name) const {
        return GetEach<Control, N>([&](std::size_t index) { return table[index].*name; });
    }
    // A numbered family: prefix + 1 + suffix .. prefix + N + suffix.
    template <class Control, std::size_t N>
    std::array<Control*, N> GetNumbered(std::string_view prefix,
                                        std::string_view suffix = {}) const {
        return GetEach<Control, N>([&](std::size_t index) {
            return std::string(prefix) + std::to_string(index + 1) + std::string(suffix);
        });
    }

    std::size_t Count() const { return Widgets.size(); }

private:
    template <class Control, std::size_t N, class NameOf>
    std::array<Control*, N> GetEach(const NameOf& nameOf) const {
        std::array<Control*, N> controls{};
        for (std::size_t index = 0; index < N; ++index) {
            controls[index] = &Get<Control>(nameOf(index));
        }
        return controls;
    }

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
