#include "ControlAccess.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>

namespace sonvirelle::ControlAccess {

namespace {

struct Named {
    std::string_view control;
    std::string_view name;
};

// Controls without a hint of their own.
constexpr std::array<Named, 10> Names{{
    {"LCDPerformance", "Performance display"},
    {"LCDOscillator", "Voice display"},
    {"LCDArpeggio", "Arpeggio display"},
    {"LCDAssign", "Assign display"},
    {"LCDEffects", "Effects display"},
    {"LCDMidiPort", "MIDI ports display"},
    {"Bank1Listview", "Performance bank A"},
    {"Bank2Listview", "Performance bank B"},
    {"Bank1NameLabel", "Bank A file"},
    {"Bank2NameLabel", "Bank B file"},
}};

std::string LayerPrefix(int layer) {
    return layer == AllLayers ? "All layers " : "Layer " + std::to_string(layer) + " ";
}

bool StartsWithLayerNumber(const std::string& text) {
    return text.size() > 6 && text.starts_with("Layer ") && text[6] >= '1' && text[6] <= '4';
}

// The mix strip's hints mostly name their layer already; the others get it.
std::string WithLayer(const std::string& text, int layer) {
    if (StartsWithLayerNumber(text))
        return text;
    if (text.starts_with("Layer "))
        return LayerPrefix(layer) + text.substr(6);
    return LayerPrefix(layer) + text;
}

} // namespace

bool FollowsEditLayer(const ControlLayout& control) {
    // The layer selection, the layer operations and the knob-set selectors act on no one layer.
    return control.area == PageArea::Layer && !control.name.starts_with("BtnLayer") &&
           control.radioGroup == 0 && control.kind != ControlKind::Led &&
           control.kind != ControlKind::ValueLabel;
}

std::string Name(const ControlLayout& control, int editLayer) {
    switch (control.kind) {
    case ControlKind::Led:
    case ControlKind::ValueLabel:
    case ControlKind::ImageStrip:
        return {};
    case ControlKind::Keyboard:
        return "Keyboard";
    default:
        break;
    }
    std::string name = control.hint;
    for (const Named& named : Names)
        if (named.control == control.name)
            name = named.name;
    if (FollowsEditLayer(control))
        name = WithLayer(name, editLayer);
    else if (control.area == PageArea::MixStrip)
        name = WithLayer(name, control.tag);
    if (!control.caption.empty())
        name += " (" + std::string(control.caption) + ")";
    return name;
}

bool TakesKeyboard(const ControlLayout& control) {
    switch (control.kind) {
    case ControlKind::Knob:
    case ControlKind::ToggleButton:
    case ControlKind::PushButton:
    case ControlKind::Slider:
    case ControlKind::Switch:
    case ControlKind::ListView:
    case ControlKind::Keyboard:
        return true;
    default:
        return false;
    }
}

std::vector<const ControlLayout*> ReadingOrder(EditorPage page,
                                               const std::vector<LayoutRect>& sections) {
    struct Placed {
        LayoutRect section;
        int centreY;
        int row = 0;
        const ControlLayout* control;
    };
    std::vector<Placed> placed;
    for (const ControlLayout* control : PageLayout::Editor().OnPage(page)) {
        if (!TakesKeyboard(*control)) {
            continue;
        }
        const LayoutRect centre{control->place.x + control->place.width / 2,
                                control->place.y + control->place.height / 2, 1, 1};
        const auto found = std::find_if(sections.begin(), sections.end(),
                                        [&](const LayoutRect& s) { return centre.Inside(s); });
        placed.push_back({found != sections.end() ? *found : control->place, centre.y, 0, control});
    }
    const auto sectionKey = [](const Placed& p) { return std::pair(p.section.y, p.section.x); };
    std::stable_sort(placed.begin(), placed.end(), [&](const Placed& a, const Placed& b) {
        return std::tuple(sectionKey(a), a.centreY) < std::tuple(sectionKey(b), b.centreY);
    });
    // A small button beside a knob reads on the knob's row though its centre sits a little
    // higher or lower.
    constexpr int RowTolerance = 12;
    int row = 0;
    int anchor = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const bool newSection = i == 0 || sectionKey(placed[i]) != sectionKey(placed[i - 1]);
        if (newSection || placed[i].centreY - anchor > RowTolerance) {
            ++row;
            anchor = placed[i].centreY;
        }
        placed[i].row = row;
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return std::pair(a.row, a.control->place.x) < std::pair(b.row, b.control->place.x);
    });
    std::vector<const ControlLayout*> order;
    for (const Placed& p : placed) {
        order.push_back(p.control);
    }
    return order;
}

} // namespace sonvirelle::ControlAccess
