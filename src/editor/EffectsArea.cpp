/*
 * Runs the effects page: buttons, popups and knobs write reverb, chorus and variation settings
 * into the performance being edited, and ShowPerformance reads them back from the bank.
 * EditorState keeps the chosen types as indices into the type tables, while the bank holds their
 * codes. Switching a unit off stores the off code but leaves the index alone, which is how
 * switching on finds the type again. The variation unit also lays out its knobs anew for a type
 * and keeps their positions in EditorState, which has to happen before a layout overwrites them.
 */
#include "EffectsArea.h"

#include "KnobLabel.h"

#include "AreaContext.h"
#include "TPerfBank.h"
#include "VariationLayouts.h"

#include <QStringList>

namespace sonvirelle {

namespace {

constexpr int PopupLines = 32;
constexpr int VariLine = 3;
constexpr int VariOff = 0;

// The position in this table ties a knob to its parameter in VariParams and to its setup in a
// VariTypeLayout, so the three must keep one order. The sixth knob is for parameter 10, not 6.
constexpr std::array<const char*, VariKnobCount> VariKnobNames = {
    "PotiEffectsVari1", "PotiEffectsVari2", "PotiEffectsVari3",
    "PotiEffectsVari4", "PotiEffectsVari5", "PotiEffectsVari10"};
constexpr std::array<Param, VariKnobCount> VariParams = {
    Param::VariationParam1, Param::VariationParam2, Param::VariationParam3,
    Param::VariationParam4, Param::VariationParam5, Param::VariationParam10};

struct ValueKnob {
    const char* name;
    Param param;
};
constexpr std::array<ValueKnob, 3> SendKnobs{{{"PotiEffectsChorusToRev", Param::ChorusToReverb},
                                              {"PotiEffectsVariToRev", Param::VariationToReverb},
                                              {"PotiEffectsVariToCho", Param::VariationToChorus}}};

// types and codes run in parallel: an index picked in the popup selects the name in one and the
// code in the other. Index 0 stands for off, here and in Chorus. The last number is the display
// line.
const EffectsArea::EffectUnit Reverb = {"BtnEffectsRevType",
                                        "BtnEffectsRevOn",
                                        ReverbTypes,
                                        ReverbTypeCodes,
                                        &EditorState::ActReverbType,
                                        Param::ReverbType,
                                        1};
const EffectsArea::EffectUnit Chorus = {"BtnEffectsChoType",
                                        "BtnEffectsChoOn",
                                        ChorusTypes,
                                        ChorusTypeCodes,
                                        &EditorState::ActChorusType,
                                        Param::ChorusType,
                                        2};

QStringList ToQt(const ValueTable& table) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(table.size()));
    for (const std::string& entry : table) {
        list.append(QString::fromStdString(entry));
    }
    return list;
}

int LastVariType() {
    // The last variation type is the through setting, which the Thru button stores by this index
    // and the popup handler compares with.
    return static_cast<int>(VariationTypes().size()) - 1;
}

// Moves both bounds so that the old range never cuts the new one.
void SetRange(TVurxPoti& knob, int minimum, int maximum) {
    // Example: going from 0..127 to 200..300, the maximum is raised first, since a minimum of 200
    // would lie above 127. Going from 64..127 to 0..10, the minimum is lowered first, since a
    // maximum of 10 would lie below 64.
    if (minimum >= knob.Maximum()) {
        knob.SetMaximum(maximum);
        knob.SetMinimum(minimum);
    } else {
        knob.SetMinimum(minimum);
        knob.SetMaximum(maximum);
    }
}

void SetLabel(TVurxPoti& knob, const VariKnobSetup& setup) {
    static const QString disabled = QStringLiteral("--,--");
    const KnobLabel label = LabelOf(setup);
    // A value list wins over the disabled text, and with neither the map list is set empty. These
    // properties are written even when a type has no use for them, so that the former type's label
    // does not stay on the knob.
    knob.SetMapList(label.list != nullptr ? QString::fromStdString(MapListText(*label.list))
                    : label.disabled      ? disabled
                                          : QString());
    knob.SetPosLabelAdding(
        QString::fromUtf8(label.adding.data(), static_cast<qsizetype>(label.adding.size())));
    knob.SetPosLabelPositiveSign(label.positiveSign);
    knob.SetPosLabelOffset(label.offset);
    knob.SetPosLabelDigits(label.digits);
    knob.SetPosLabelDivisor(label.divisor);
}

} // namespace

EffectsArea::EffectsArea(AreaContext& editor)
    : Editor(editor), Panel(FindControls(editor.Controls)) {}

EffectsArea::Controls EffectsArea::FindControls(const PageControls& pages) {
    const auto unit = [&pages](const EffectUnit& effect) {
        return UnitControls{effect, pages.Get<TVurxBtn>(effect.typeButton),
                            pages.Get<TVurxBtn>(effect.onButton)};
    };
    // The values follow the member order of Controls. The three variation buttons have one type,
    // so a swapped pair would compile and act on the wrong button.
    return {{unit(Reverb), unit(Chorus)},
            pages.Get<TVurxBtn>("BtnEffectsVariType"),
            pages.Get<TVurxBtn>("BtnEffectsVariOn"),
            pages.Get<TVurxBtn>("BtnEffectsVariThru"),
            pages.GetAll<TVurxPoti>(std::span(SendKnobs), &ValueKnob::name),
            pages.GetAll<TVurxPoti>(VariKnobNames),
            pages.Get<TVurxImg>("ImageVari"),
            pages.Get<TVurxLCD>("LCDEffects")};
}

void EffectsArea::Wire() {
    const auto onMouseUp = [](TVurxBtn& button, std::function<void()> handler) {
        button.OnMouseUp = [handler = std::move(handler)](TVurxBtn&, Qt::MouseButton pressed,
                                                          Qt::KeyboardModifiers, int, int) {
            if (pressed == Qt::LeftButton) {
                handler();
            }
        };
    };
    // The handlers keep references into Panel, which is const and lives as long as the area. They
    // must not be called after the area is gone.
    for (const UnitControls& unit : Panel.Units) {
        onMouseUp(unit.TypeButton, [this, &unit] { BtnEffectsTypeMouseUp(unit); });
        onMouseUp(unit.OnButton, [this, &unit] { BtnEffectsOnMouseUp(unit); });
    }
    onMouseUp(Panel.VariType, [this] { BtnEffectsVariTypeMouseUp(); });
    onMouseUp(Panel.VariOn, [this] { BtnEffectsVariOnMouseUp(); });
    onMouseUp(Panel.VariThru, [this] { BtnEffectsVariThruMouseUp(); });

    const auto onChange = [this](TVurxPoti& knob, Param param) {
        knob.OnChange = [this, param](TVurxPoti& sender) { PotiEffectsChange(param, sender); };
    };
    for (std::size_t knob = 0; knob < SendKnobs.size(); ++knob) {
        onChange(*Panel.SendKnobs[knob], SendKnobs[knob].param);
    }
    for (std::size_t knob = 0; knob < Panel.VariKnobs.size(); ++knob) {
        onChange(*Panel.VariKnobs[knob], VariParams[knob]);
    }
}

void EffectsArea::WindowShown() {
    LayoutVariKnobs(Editor.Model.State().ActVariType, true);
}

void EffectsArea::ShowPerformance() {
    EditorState& state = Editor.Model.State();
    TPerfBank& bank = state.ActiveBank();
    const int perf = state.ActPerf;
    // The bank gives codes; the state and the display lines work with table indices.
    state.ActReverbType = ReverbTypeIndex(bank.GetReverbType(perf));
    state.ActChorusType = ChorusTypeIndex(bank.GetChorusType(perf));
    state.ActVariType = VariTypeIndex(bank.GetVariationType(perf));
    ShowEffectLine(Reverb.line, ReverbTypes(), state.ActReverbType);
    ShowEffectLine(Chorus.line, ChorusTypes(), state.ActChorusType);
    ShowEffectLine(VariLine, VariationTypes(), state.ActVariType);
    // The layout comes before the positions because the stored values belong to this type's
    // ranges. It also sets knobs without a range to their minimum, which the loop below replaces
    // with the stored value.
    LayoutVariKnobs(state.ActVariType, false);
    for (std::size_t knob = 0; knob < Panel.VariKnobs.size(); ++knob) {
        const int stored = bank.GetParam(VariParams[knob], perf);
        Panel.VariKnobs[knob]->SetPosition(stored);
        // The memory belongs to the performance it was taken from: switching the unit on again
        // must not write another performance's knobs into this one.
        state.KeptVariKnobs[knob] = stored;
    }
    // Off or through pressed next will then take the positions from the knobs afresh.
    state.VariKnobsKept = false;
}

void EffectsArea::LayoutVariKnobs(int type, bool withDefaults) {
    const VariTypeLayout& layout = VariationLayout(type);
    Panel.VariCaptions.SetActRow(VariPictureRow(type));
    for (TVurxPoti* knob : Panel.VariKnobs) {
        knob->BeginUpdate();
    }
    for (std::size_t index = 0; index < Panel.VariKnobs.size(); ++index) {
        TVurxPoti& knob = *Panel.VariKnobs[index];
        const VariKnobSetup& setup = layout[index];
        knob.setEnabled(setup.Enabled());
        if (setup.HasRange()) {
            SetRange(knob, setup.minimum, setup.maximum);
        }
        SetLabel(knob, setup);
        // A knob without a range rests at its minimum whether or not defaults are asked for. A
        // knob with a range gets a position here with defaults; otherwise setting it is left to
        // the caller.
        if (!setup.HasRange()) {
            knob.SetPosition(knob.Minimum());
        } else if (withDefaults) {
            knob.SetPosition(setup.defaultPosition);
        }
    }
    for (TVurxPoti* knob : Panel.VariKnobs) {
        knob->EndUpdate();
    }
}

void EffectsArea::BtnEffectsTypeMouseUp(const UnitControls& controls) {
    const EffectUnit& unit = controls.Unit;
    EditorState& state = Editor.Model.State();
    int& actType = state.*unit.actType;
    const int choice = Editor.View.PopupChoice(ToQt(unit.types()), actType + 1, PopupLines);
    // Popup choices count from 1, and 0 or less means nothing was chosen. With actType 2 the popup
    // gets item 3 as the current one: choosing 3 again changes nothing, choosing 5 stores index 4.
    if (choice <= 0 || choice - 1 == actType) {
        return;
    }
    actType = choice - 1;
    controls.OnButton.SetSwitched(actType > 0);
    ShowEffectLine(unit.line, unit.types(), actType);
    state.ActiveBank().SetParam(unit.param, state.ActPerf, 0, false,
                                unit.codes[static_cast<std::size_t>(actType)].Value());
}

void EffectsArea::BtnEffectsOnMouseUp(const UnitControls& controls) {
    const EffectUnit& unit = controls.Unit;
    EditorState& state = Editor.Model.State();
    // The chosen type is not changed here. With type 4 chosen, switching off stores codes[0] and
    // switching on again stores codes[4].
    const int shown = controls.OnButton.Switched() ? state.*unit.actType : 0;
    state.ActiveBank().SetParam(unit.param, state.ActPerf, 0, false,
                                unit.codes[static_cast<std::size_t>(shown)].Value());
    ShowEffectLine(unit.line, unit.types(), shown);
}

void EffectsArea::BtnEffectsVariTypeMouseUp() {
    EditorState& state = Editor.Model.State();
    const int choice =
        Editor.View.PopupChoice(ToQt(VariationTypes()), state.ActVariType + 1, PopupLines);
    if (choice <= 0 || choice - 1 == state.ActVariType) {
        return;
    }
    state.ActVariType = choice - 1;
    // Through is a type of the list but has a button of its own, so choosing it switches Thru on
    // and On off. Choosing off switches both off.
    const bool thru = state.ActVariType == LastVariType();
    SwitchVariButtons(state.ActVariType != VariOff && !thru, thru);
    SetVariationType(state.ActVariType);
    LayoutVariKnobs(state.ActVariType, true);
    // The layout sends nothing, so the default positions are written in a step of their own.
    SendVariKnobs();
}

void EffectsArea::BtnEffectsVariOnMouseUp() {
    EditorState& state = Editor.Model.State();
    if (Panel.VariOn.Switched()) {
        Panel.VariThru.SetSwitched(false);
        SetVariationType(state.ActVariType);
        // No defaults: RestoreVariKnobs sets the positions, and needs this type's ranges in place
        // first.
        LayoutVariKnobs(state.ActVariType, false);
        RestoreVariKnobs();
    } else {
        SetVariationType(VariOff);
        // Kept before the layout, which moves the knobs to the positions of the off type.
        KeepVariKnobs();
        LayoutVariKnobs(VariOff, true);
    }
}

void EffectsArea::BtnEffectsVariThruMouseUp() {
    EditorState& state = Editor.Model.State();
    if (Panel.VariThru.Switched()) {
        Panel.VariOn.SetSwitched(false);
        SetVariationType(LastVariType());
        KeepVariKnobs();
        LayoutVariKnobs(LastVariType(), true);
    } else {
        // Leaving through returns to the chosen type, so On follows whether that type is other
        // than off.
        Panel.VariOn.SetSwitched(state.ActVariType > 0);
        SetVariationType(state.ActVariType);
        LayoutVariKnobs(state.ActVariType, false);
        RestoreVariKnobs();
    }
}

void EffectsArea::PotiEffectsChange(Param param, const TVurxPoti& knob) {
    EditorState& state = Editor.Model.State();
    state.ActiveBank().SetParam(param, state.ActPerf, 0, false, knob.Position());
}

void EffectsArea::SendVariKnobs() {
    EditorState& state = Editor.Model.State();
    for (std::size_t knob = 0; knob < Panel.VariKnobs.size(); ++knob) {
        state.ActiveBank().SetParam(VariParams[knob], state.ActPerf, 0, false,
                                    Panel.VariKnobs[knob]->Position());
    }
}

void EffectsArea::KeepVariKnobs() {
    EditorState& state = Editor.Model.State();
    // Pressing Thru while the unit is off comes here a second time. The knobs then show the off
    // layout, and keeping those positions would lose the ones to return to.
    if (state.VariKnobsKept) {
        return;
    }
    for (std::size_t knob = 0; knob < Panel.VariKnobs.size(); ++knob) {
        state.KeptVariKnobs[knob] = Panel.VariKnobs[knob]->Position();
    }
    state.VariKnobsKept = true;
}

void EffectsArea::RestoreVariKnobs() {
    EditorState& state = Editor.Model.State();
    for (std::size_t knob = 0; knob < Panel.VariKnobs.size(); ++knob) {
        Panel.VariKnobs[knob]->SetPosition(state.KeptVariKnobs[knob]);
    }
    // The kept positions are back on the knobs, so the next off or through takes new ones.
    state.VariKnobsKept = false;
    SendVariKnobs();
}

void EffectsArea::SetVariationType(int type) {
    EditorState& state = Editor.Model.State();
    state.ActiveBank().SetVariationType(
        state.ActPerf, VariTypeCodes[static_cast<std::size_t>(ClampVariType(type))].Value());
    ShowEffectLine(VariLine, VariationTypes(), type);
}

void EffectsArea::ShowEffectLine(int line, const ValueTable& types, int index) {
    Panel.Display.SetLine(line, QString::fromStdString(types.at(static_cast<std::size_t>(index))));
}

void EffectsArea::SwitchVariButtons(bool on, bool thru) {
    Panel.VariOn.SetSwitched(on);
    Panel.VariThru.SetSwitched(thru);
}

} // namespace sonvirelle
