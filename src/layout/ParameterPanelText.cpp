/*
 * Words a parameter the way the performance page does, taking its name from the control's hint and
 * its value from the knob's label. ControlOf and the page layout supply the control, but two
 * groups need another source. Velocity parameters share knobs with note parameters and are read
 * from DualUseKnobs, while the meaning of a variation knob depends on the variation type in the
 * performance record. An empty optional means the panel has nothing to add to the catalogue's
 * text.
 */
#include "ParameterPanelText.h"

#include "KnobLabel.h"
#include "OscillatorKnobViews.h"
#include "PageLayout.h"
#include "ParameterControls.h"
#include "ParameterDisplay.h"

#include <array>
#include <cctype>

namespace sonvirelle {

namespace {

// The position in this array is also the index into a VariTypeLayout, so the order must stay knobs
// 1 to 5, then 10 at index 5.
constexpr std::array<Param, VariKnobCount> VariationKnobs = {
    Param::VariationParam1, Param::VariationParam2, Param::VariationParam3,
    Param::VariationParam4, Param::VariationParam5, Param::VariationParam10};

// The knob that shows a parameter: its label, range and hint.
struct ShowingKnob {
    KnobLabel label;
    int minimum = 0;
    int maximum = 0;
};

// ControlOf names the same knob for a note parameter and its velocity partner, so the layout entry
// alone cannot tell which meaning applies. Callers therefore ask here first; nullptr means the
// parameter is no velocity view.
const KnobView* VelocityView(Param param) {
    for (const DualUseKnob& knob : DualUseKnobs) {
        if (knob.velocity.param == param) {
            return &knob.velocity;
        }
    }
    return nullptr;
}

int VariationKnob(Param param) {
    for (std::size_t knob = 0; knob < VariationKnobs.size(); ++knob) {
        if (VariationKnobs[knob] == param) {
            return static_cast<int>(knob);
        }
    }
    return -1;
}

// May return nullptr, which both callers check before using the control.
const ControlLayout* ControlLayoutOf(Param param, int index) {
    return PageLayout::Editor().Find(ControlOf(param, index).Control);
}

// The knob of a parameter outside the variation knobs; none when a button, a fader, a switch
// or nothing shows it.
std::optional<ShowingKnob> KnobOf(Param param, int index) {
    if (const KnobView* view = VelocityView(param)) {
        return ShowingKnob{{view->offset,
                            view->divisor,
                            1,
                            view->positiveSign,
                            {},
                            view->noteNames ? &NoteNames() : nullptr},
                           view->minimum,
                           view->maximum};
    }
    const ControlLayout* control = ControlLayoutOf(param, index);
    if (control == nullptr || control->kind != ControlKind::Knob) {
        return std::nullopt;
    }
    return ShowingKnob{LabelOf(control->label), control->minimum, control->maximum};
}

// A value the knob cannot stand at (the arpeggio's MIDI clock, random pan) is said as the
// catalogue says it.
std::optional<std::string> TextOn(const ShowingKnob& knob, int value) {
    // A disabled label skips the range check, so its text does not depend on where the value lies.
    if (!knob.label.disabled && (value < knob.minimum || value > knob.maximum)) {
        return std::nullopt;
    }
    return KnobText(knob.label, knob.minimum, value);
}

std::string WithoutBrackets(std::string hint) {
    // Cuts at the first space and bracket. A hint that begins with them is left whole, as cutting
    // would leave an empty name.
    if (const auto bracket = hint.find(" ("); bracket != std::string::npos && bracket > 0) {
        hint.erase(bracket);
    }
    return hint;
}

// "Layer 2 reverb-send level" reads "Reverb-send level" beside "layer 2".
std::string WithoutLayer(std::string name) {
    // Eight characters are removed, so the name must be longer than that for name[0] to exist
    // afterwards.
    if (name.size() > 8 && name.starts_with("Layer ") && name[6] >= '1' && name[6] <= '4' &&
        name[7] == ' ') {
        name.erase(0, 8);
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    }
    return name;
}

} // namespace

std::string PanelName(Param param, int index) {
    if (const KnobView* view = VelocityView(param)) {
        return WithoutBrackets(view->hint);
    }
    const ControlLayout* control = ControlLayoutOf(param, index);
    if (control == nullptr || control->hint.empty()) {
        return std::string(Describe(param).name);
    }
    return WithoutLayer(WithoutBrackets(control->hint));
}

std::optional<std::string> ShownOnKnob(Param param, int index, int value) {
    std::optional<std::string> text;
    // Without a record the variation type is unknown, so these parameters end with no text.
    if (VariationKnob(param) < 0) {
        if (const std::optional<ShowingKnob> knob = KnobOf(param, index)) {
            text = TextOn(*knob, value);
        }
    }
    if (text && (*text == std::to_string(value) || *text == DisplayValue(param, value))) {
        return std::nullopt; // the knob says what the catalogue says
    }
    return text;
}

std::optional<std::string> ShownOnKnob(Param param, int index, int value,
                                       const PerformanceRecord& record) {
    const int knob = VariationKnob(param);
    if (knob < 0) {
        return ShownOnKnob(param, index, value);
    }
    // The type decides both range and label. For the second knob, value 80 fits the Level range of
    // the Echo row, but lies outside Diffusion's 0 to 10 in a reverb row and then gives nothing.
    const int type = VariTypeIndex(ReadParameter(record, Describe(Param::VariationType), 0));
    const VariKnobSetup& setup = VariationLayout(type)[static_cast<std::size_t>(knob)];
    std::optional<std::string> text = TextOn({LabelOf(setup), setup.minimum, setup.maximum}, value);
    if (text && *text == std::to_string(value)) {
        return std::nullopt;
    }
    return text;
}

} // namespace sonvirelle
