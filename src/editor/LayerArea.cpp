/*
 * Connects the edit layer's knobs, switches, display and buttons to the active performance bank,
 * in both directions. Wire installs handlers that write a control's position through Bank() for
 * the performance and layer named in the shared EditorState, while ShowLayerControls,
 * ShowPerformance and ShowDualUseKnobs fill the controls from the bank. Voice choice also goes
 * through the shared VoiceLists: CurVoicePatches has to hold the patches of the layer's bank
 * before a patch name is looked up, so the bank is settled before the patch. The tables below are
 * walked by the same index when controls are found, wired and shown.
 */
#include "LayerArea.h"

#include "AreaContext.h"
#include "ControlAccess.h"
#include "OscillatorKnobViews.h"
#include "TPerfBank.h"
#include "ValueTables.h"

#include <chrono>
#include <span>
#include <string>
#include <vector>

namespace sonvirelle {

namespace {

// Edit-layer knobs and switches whose handler stores their position, in the order a layer is
// shown on them.
struct LayerControl {
    // The control's name in the layout, which FindControls looks up.
    const char* name;
    Param param;
    // True looks the name up as a TVurxSlider, false as a TVurxPoti, which decides the pointer
    // type held in the variant.
    bool switchSlider;
};

// Row n belongs to Panel.LayerControls[n], because FindControls appends in this order. A 23rd row
// does not compile until the size is raised, while a row too few leaves a null name for
// FindControls to look up.
constexpr std::array<LayerControl, 22> LayerControls{{
    {"PotiOscPEGInit", Param::PEGInitLevel, false},
    {"PotiOscPEGAtkTm", Param::PEGAttackTime, false},
    {"PotiOscPEGAtkLvl", Param::PEGAttackLevel, false},
    {"PotiOscPEGDcyTm", Param::PEGDecayTime, false},
    {"PotiOscPEGRelTm", Param::PEGReleaseTime, false},
    {"PotiOscPEGRelLvl", Param::PEGReleaseLevel, false},
    {"PotiLFOSpeed", Param::LFOSpeed, false},
    {"SwitchLFOPhase", Param::LFOPhaseMode, true},
    {"SwitchLFOWaveForm", Param::LFOWaveform, true},
    {"PotiLFOPMod", Param::LFOPitchMod, false},
    {"PotiLFOFMod", Param::LFOFilterMod, false},
    {"PotiLFOAMod", Param::LFOAmpMod, false},
    {"PotiLPFCutoff", Param::FilterCutoff, false},
    {"PotiLPFRes", Param::FilterResonance, false},
    {"PotiLPFAtkTm", Param::FEGAttack, false},
    {"PotiLPFDcyTm", Param::FEGDecay, false},
    {"PotiLPFSusLvl", Param::FEGSustain, false},
    {"PotiLPFRelTm", Param::FEGRelease, false},
    {"PotiAmpAtkTm", Param::AEGAttack, false},
    {"PotiAmpDcyTm", Param::AEGDecay, false},
    {"PotiAmpSusLvl", Param::AEGSustain, false},
    {"PotiAmpRelTm", Param::AEGRelease, false},
}};

// The performance-common knobs of the mod wheel and the foot controller.
struct CommonKnob {
    const char* name;
    Param param;
};

constexpr std::array<CommonKnob, 6> ControllerKnobs{{
    {"PotiMWFilterMod", Param::MWFilterMod},
    {"PotiMWFilterCtrl", Param::MWFilterCtrl},
    {"PotiMWPitchMod", Param::MWPitchMod},
    {"PotiFCFilterMod", Param::FCFilterMod},
    {"PotiFCFilterCtrl", Param::FCFilterCtrl},
    {"PotiFCVariDepth", Param::FCVariDepth},
}};

// The dual-use knobs that keep each other in order in the note view.
constexpr std::size_t NoteLowKnob = 0;
// Wire gives the plain store handler to the knobs after this index, so the two limits have to stay
// the first two knobs.
constexpr std::size_t NoteHighKnob = 1;

// Rows of the caption image, as handed to SetActRow by ShowDualUseKnobs.
constexpr int VelocityImageRow = 1;
constexpr int NoteImageRow = 0;
constexpr int BankPopupLines = 23;
constexpr int PatchPopupLines = 32;
// Voice numbers run from 0 to this value: ShowLayerControls clamps to it and DrawNamedVoice does
// not look or draw beyond it.
constexpr int HighestVoice = 127;

// What the randomizer draws for one parameter.
struct RandomDraw {
    Param param;
    // Both ends can be drawn, so 1 and 127 give 1, 127 or a number between them.
    int low;
    int high;
};

// Drawn on each randomize that gets past the all-layers check, whatever the preferences. The two
// modulation ranges are centred on 64: 33 to 95 stays within 31 steps of it, 49 to 79 within 15.
constexpr RandomDraw RandomLayerDraws[] = {
    {Param::PolyMode, 0, 1},      {Param::LayerVolume, 0, 127},  {Param::Pan, 0, 127},
    {Param::ChorusSend, 0, 127},  {Param::ReverbSend, 0, 127},   {Param::VariationSend, 0, 1},
    {Param::LFOPhaseMode, 0, 2},  {Param::FilterCutoff, 0, 127}, {Param::FilterResonance, 1, 127},
    {Param::LFOSpeed, 1, 127},    {Param::LFOWaveform, 0, 3},    {Param::LFOAmpMod, 33, 95},
    {Param::LFOPitchMod, 1, 127}, {Param::LFOFilterMod, 49, 79},
};
// Drawn only with the RandomizeAEG preference. The three times start at 1, while the sustain level
// may be 0.
constexpr RandomDraw RandomAmplitudeEG[] = {
    {Param::AEGAttack, 1, 127},
    {Param::AEGDecay, 1, 127},
    {Param::AEGSustain, 0, 127},
    {Param::AEGRelease, 1, 127},
};
// Drawn only with the RandomizePEG preference; levels may reach 0, times may not.
constexpr RandomDraw RandomPitchEG[] = {
    {Param::PEGInitLevel, 0, 127},   {Param::PEGAttackTime, 1, 127},
    {Param::PEGAttackLevel, 0, 127}, {Param::PEGDecayTime, 1, 127},
    {Param::PEGReleaseTime, 1, 127}, {Param::PEGReleaseLevel, 0, 127},
};
// Drawn only with the RandomizeFEG preference.
constexpr RandomDraw RandomFilterEG[] = {
    {Param::FEGAttack, 1, 127},
    {Param::FEGDecay, 1, 127},
    {Param::FEGSustain, 0, 127},
    {Param::FEGRelease, 1, 127},
};
// Drawn last and without a preference. These values are shown on the mix strip, not in this area.
constexpr RandomDraw RandomEqualizer[] = {
    {Param::EQBassGain, 0, 127},
    {Param::EQTrebleGain, 0, 127},
    {Param::EQBassFreq, 4, 40},
    {Param::EQTrebleFreq, 28, 58},
};

// A catalogue entry "001 Name" names a voice unless its name is the empty-slot mark.
bool NamedVoice(const QString& entry) {
    // The name begins at character 4, after three digits and a space: "001 --" gives "--" and is
    // an empty slot, "001 Piano" gives "Pi" and is a voice.
    return entry.mid(4, 2) != QStringLiteral("--");
}

std::size_t Slot(int layer) {
    // Layers count from 1 and the per-layer arrays in EditorState from 0, so layer 1 is slot 0.
    // Layer 0 would wrap round to a huge index, so a real layer number is a precondition.
    return static_cast<std::size_t>(layer - 1);
}

// A decimal number of three characters, or nothing.
std::optional<int> KeyNumber(const QString& key, int from) {
    bool ok = false;
    // Past the end of a key mid gives an empty string, which toInt rejects, so "063" yields 63
    // from character 0 and nothing from character 4.
    const int number = key.mid(from, 3).toInt(&ok, 10);
    return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace

// The widgets are looked up only here and kept as references and pointers, so they have to exist
// before the area is made and outlive its use.
LayerArea::LayerArea(AreaContext& editor) : Editor(editor), Panel(FindControls(editor.Controls)) {}

LayerArea::Controls LayerArea::FindControls(const PageControls& pages) {
    std::vector<PositionControl> layerControls;
    for (const LayerControl& control : LayerControls) {
        layerControls.push_back(control.switchSlider
                                    ? PositionControl(&pages.Get<TVurxSlider>(control.name))
                                    : PositionControl(&pages.Get<TVurxPoti>(control.name)));
    }
    // The values fill Controls by position and must follow the order of its members. Many
    // neighbours are of type TVurxBtn, so two swapped lines would still compile and attach the
    // wrong handlers.
    return {std::move(layerControls),
            pages.GetAll<TVurxPoti>(std::span(ControllerKnobs), &CommonKnob::name),
            pages.GetAll<TVurxPoti>(std::span(DualUseKnobs), &DualUseKnob::name),
            pages.Get<TVurxLCD>("LCDOscillator"),
            pages.Get<TVurxImg>("ImageVelocity"),
            pages.Get<TVurxBtn>("BtnOscBank"),
            pages.Get<TVurxBtn>("BtnOscPatch"),
            pages.Get<TVurxBtn>("BtnOscPoly"),
            pages.Get<TVurxBtn>("BtnOscNote"),
            pages.Get<TVurxBtn>("BtnOscVelocity"),
            pages.GetNumbered<TVurxBtn, EditorState::LayerCount>("BtnLayer", "Edit"),
            pages.Get<TVurxBtn>("BtnLayerAllEdit"),
            pages.Get<TVurxBtn>("BtnLayerInit"),
            pages.Get<TVurxBtn>("BtnLayerCopy"),
            pages.Get<TVurxBtn>("BtnLayerPaste"),
            pages.Get<TVurxBtn>("BtnLayerRnd")};
}

TPerfBank& LayerArea::Bank() {
    // Asked for again on each call, so a handler installed once by Wire writes to whichever bank
    // is active when the control is moved.
    return Editor.Model.State().ActiveBank();
}

std::pair<int, int> LayerArea::VoiceBankCode(const QStringList& keys, int index) {
    // An index outside the catalogue, such as -1, gives the pair 0, 0 instead of reading beyond
    // the list.
    if (index < 0 || index >= keys.size()) {
        return {0, 0};
    }
    const QString& key = keys[index];
    const std::optional<int> msb = KeyNumber(key, 0);
    if (!msb) {
        return {0, 0};
    }
    // The second number starts at character 4, after the separator: "063 002" gives 63 and 2, a
    // bare "063" gives 63 and 0.
    return {*msb, KeyNumber(key, 4).value_or(0)};
}

void LayerArea::Wire() {
    EditorState& state = Editor.Model.State();
    for (std::size_t index = 0; index < LayerControls.size(); ++index) {
        const Param param = LayerControls[index].param;
        // The parameter is copied because the loop variable is gone when a knob turns.
        // Performance, layer and the all-layers flag are read through the state reference at that
        // moment, so the handler needs no new wiring when the edit layer changes.
        const auto store = [this, &state, param](int position) {
            Bank().SetParam(param, state.ActPerf, state.ActLayer, state.AllLayersEdit, position);
        };
        // The generic lambdas let one piece of code serve both alternatives of the variant, whose
        // OnChange handlers take different sender types.
        std::visit(
            [store](auto* control) {
                control->OnChange = [store](auto& sender) { store(sender.Position()); };
            },
            Panel.LayerControls[index]);
    }
    for (std::size_t knob = 0; knob < ControllerKnobs.size(); ++knob) {
        const Param param = ControllerKnobs[knob].param;
        Panel.ControllerKnobs[knob]->OnChange = [this, &state, param](TVurxPoti& sender) {
            // Layer 0 and a false flag replace the edit layer here, so these knobs do the same
            // whichever layer is being edited.
            Bank().SetParam(param, state.ActPerf, 0, false, sender.Position());
        };
    }
    // The two note limits keep each other in order; the other two dual-use knobs store their
    // position as the view's parameter.
    Panel.DualUseKnobs[NoteLowKnob]->OnChange = [this](TVurxPoti& sender) {
        PotiOscNoteLowChange(sender);
    };
    Panel.DualUseKnobs[NoteHighKnob]->OnChange = [this](TVurxPoti& sender) {
        PotiOscNoteHighChange(sender);
    };
    for (std::size_t index = NoteHighKnob + 1; index < Panel.DualUseKnobs.size(); ++index) {
        // A reference into the table, not to a copy made by the loop, so the handler can still use
        // it after the loop has ended.
        const DualUseKnob& knob = DualUseKnobs[index];
        Panel.DualUseKnobs[index]->OnChange = [this, &state, &knob](TVurxPoti& sender) {
            // The view is asked for at the moment of turning, so one handler stores the note
            // view's parameter or the velocity view's without being wired again.
            const Param param = NoteView() ? knob.note.param : knob.velocity.param;
            Bank().SetParam(param, state.ActPerf, state.ActLayer, state.AllLayersEdit,
                            sender.Position());
        };
    }

    // Drops the mouse button, modifiers and coordinates, because the handlers need the sender at
    // most.
    const auto onMouseUp = [](TVurxBtn& button, auto handler) {
        button.OnMouseUp = [handler](TVurxBtn& sender, Qt::MouseButton, Qt::KeyboardModifiers, int,
                                     int) { handler(sender); };
    };
    onMouseUp(Panel.VoiceBank, [this](TVurxBtn&) { BtnOscBankMouseUp(); });
    onMouseUp(Panel.Patch, [this](TVurxBtn&) { BtnOscPatchMouseUp(); });
    onMouseUp(Panel.Poly, [this](TVurxBtn& sender) { BtnOscPolyMouseUp(sender); });
    onMouseUp(Panel.NoteView, [this](TVurxBtn&) { BtnOscNoteMouseUp(); });
    onMouseUp(Panel.VelocityView, [this](TVurxBtn&) { BtnOscVelocityMouseUp(); });
    // The layer buttons share one handler, which takes the layer number from the sender's tag.
    for (TVurxBtn* button : Panel.EditLayer) {
        onMouseUp(*button, [this](TVurxBtn& sender) { BtnLayer1EditMouseUp(sender); });
    }
    onMouseUp(Panel.AllLayers, [this](TVurxBtn&) { BtnLayerAllEditMouseUp(); });
    onMouseUp(Panel.Init, [this](TVurxBtn&) { BtnLayerInitMouseUp(); });
    onMouseUp(Panel.Copy, [this](TVurxBtn&) { BtnLayerCopyMouseUp(); });
    onMouseUp(Panel.Paste, [this](TVurxBtn&) { BtnLayerPasteMouseUp(); });
    onMouseUp(Panel.Randomize, [this](TVurxBtn&) { BtnLayerRndMouseUp(); });
}

bool LayerArea::NoteView() {
    // The view is kept nowhere else: the switched state of this button is the record that the knob
    // handlers and ShowLayerControls go by.
    return Panel.NoteView.Switched();
}

void LayerArea::BtnOscBankMouseUp() {
    EditorState& state = Editor.Model.State();
    VoiceLists& voices = Editor.Model.Voices();
    const std::size_t layer = Slot(state.ActLayer);
    // The popup counts from 1 and the stored index from 0: index 4 is preselected as 5, and
    // choosing 7 stores 6.
    const int chosen = Editor.View.PopupChoice(voices.VoiceBankNames,
                                               state.LayerBankIndex[layer] + 1, BankPopupLines);
    // Nothing chosen, or a bank name without a patch list, leaves the display, the state and the
    // bank as they were.
    if (chosen <= 0 || chosen > static_cast<int>(voices.VoicePatchLists.size())) {
        return;
    }
    const int index = chosen - 1;
    TVurxLCD& display = Panel.Display;
    display.SetLine(1, voices.VoiceBankNames.value(index));
    voices.CurVoicePatches = voices.VoicePatchLists[static_cast<std::size_t>(index)];
    // The layer keeps its patch number when its bank changes, so entry 12 of the old list becomes
    // entry 12 of the new one. Where the new list is shorter, value() gives an empty text.
    display.SetLine(2, voices.CurVoicePatches.value(state.LayerPatch[layer]));
    if (state.AllLayersEdit) {
        // SetVoiceBank below is told to write all layers, so the remembered indexes have to change
        // together with them.
        state.LayerBankIndex.fill(index);
    } else {
        state.LayerBankIndex[layer] = index;
    }
    const auto [msb, lsb] = VoiceBankCode(voices.VoiceBankKeys, state.LayerBankIndex[layer]);
    // The pair is packed into one number: 63 and 2 become 63 * 128 + 2 = 8066. ShowLayerControls
    // splits it again in the same way.
    Bank().SetVoiceBank(state.ActPerf, state.ActLayer, state.AllLayersEdit, msb * 128 + lsb);
}

void LayerArea::BtnOscPatchMouseUp() {
    EditorState& state = Editor.Model.State();
    VoiceLists& voices = Editor.Model.Voices();
    const std::size_t layer = Slot(state.ActLayer);
    // Offers CurVoicePatches, so that list has to belong to the edit layer's bank; the bank popup,
    // the randomizer and ShowLayerControls each replace it for that reason.
    const int chosen = Editor.View.PopupChoice(voices.CurVoicePatches, state.LayerPatch[layer] + 1,
                                               PatchPopupLines);
    if (chosen <= 0) {
        return;
    }
    const int voice = chosen - 1;
    Panel.Display.SetLine(2, voices.CurVoicePatches.value(voice));
    // The number is remembered in the state besides going to the bank, because both popups read
    // it: this one to preselect an entry, the bank popup to show the patch name from the new list.
    if (state.AllLayersEdit) {
        state.LayerPatch.fill(voice);
    } else {
        state.LayerPatch[layer] = voice;
    }
    Bank().SetVoiceNumber(state.ActPerf, state.ActLayer, state.AllLayersEdit, voice);
}

void LayerArea::BtnOscPolyMouseUp(TVurxBtn& sender) {
    EditorState& state = Editor.Model.State();
    Bank().SetPolyMode(state.ActPerf, state.ActLayer, state.AllLayersEdit,
                       sender.Switched() ? 1 : 0);
}

void LayerArea::BtnOscNoteMouseUp() {
    ShowDualUseKnobs(true);
}

void LayerArea::BtnOscVelocityMouseUp() {
    ShowDualUseKnobs(false);
}

// Switches the four dual-use knobs to a view and fills them from the edit layer. Each knob's
// range is set before its position, minimum before maximum, so no stored value is cut.
void LayerArea::ShowDualUseKnobs(bool noteView) {
    (noteView ? Panel.VelocityView : Panel.NoteView).SetSwitched(false);
    (noteView ? Panel.NoteView : Panel.VelocityView).SetSwitched(true);
    // The two view buttons are set before this point, so NoteView() already answers for the new
    // view while the knobs are being filled.
    Panel.ViewCaption.SetActRow(noteView ? NoteImageRow : VelocityImageRow);
    for (TVurxPoti* knob : Panel.DualUseKnobs) {
        // Each BeginUpdate needs the matching EndUpdate in the last loop, so an early return
        // between the two loops would leave knobs in the middle of an update.
        knob->BeginUpdate();
    }
    const EditorState& state = Editor.Model.State();
    for (std::size_t index = 0; index < Panel.DualUseKnobs.size(); ++index) {
        const DualUseKnob& knob = DualUseKnobs[index];
        const KnobView& view = noteView ? knob.note : knob.velocity;
        TVurxPoti& poti = *Panel.DualUseKnobs[index];
        // Set in both cases, because the same knob may have carried note names in the other view.
        poti.SetMapList(view.noteNames ? QString::fromStdString(MapListText(NoteNames()))
                                       : QString());
        poti.SetMinimum(view.minimum);
        poti.SetMaximum(view.maximum);
        poti.SetPosLabelOffset(view.offset);
        poti.SetPosLabelDivisor(view.divisor);
        poti.SetPosLabelPositiveSign(view.positiveSign);
        // With hints off the knob shows none.
        if (!poti.toolTip().isEmpty()) {
            poti.setToolTip(QString::fromLatin1(view.hint));
        }
        poti.SetPosition(Bank().GetParam(view.param, state.ActPerf, state.ActLayer));
    }
    for (TVurxPoti* knob : Panel.DualUseKnobs) {
        knob->EndUpdate();
    }
}

void LayerArea::PotiOscNoteLowChange(TVurxPoti& sender) {
    const EditorState& state = Editor.Model.State();
    const Param param = NoteView() ? Param::NoteLimitLow : Param::VelLimitLow;
    Bank().SetParam(param, state.ActPerf, state.ActLayer, state.AllLayersEdit, sender.Position());
    // The turned limit is stored before the order is checked, so the check only has the other knob
    // left to correct. Velocity limits are stored just as turned.
    if (NoteView()) {
        KeepNoteLimitsInOrder(true);
    }
}

void LayerArea::PotiOscNoteHighChange(TVurxPoti& sender) {
    const EditorState& state = Editor.Model.State();
    const Param param = NoteView() ? Param::NoteLimitHigh : Param::VelLimitHigh;
    Bank().SetParam(param, state.ActPerf, state.ActLayer, state.AllLayersEdit, sender.Position());
    if (NoteView()) {
        // False says that the high knob moved, so the low one gives way.
        KeepNoteLimitsInOrder(false);
    }
}

// The knob not turned follows the one turned when the low limit would pass the high one.
void LayerArea::KeepNoteLimitsInOrder(bool lowMoved) {
    TVurxPoti& low = *Panel.DualUseKnobs[NoteLowKnob];
    TVurxPoti& high = *Panel.DualUseKnobs[NoteHighKnob];
    // Equal limits count as ordered and leave a range of a single note.
    if (high.Position() >= low.Position()) {
        return;
    }
    // With high at 48, turning low to 60 lifts high to 60; with low at 60, turning high down to 40
    // pulls low to 40. Both ways the limits end up equal.
    TVurxPoti& follower = lowMoved ? high : low;
    const int value = lowMoved ? low.Position() : high.Position();
    follower.SetPosition(value);
    const EditorState& state = Editor.Model.State();
    // The follower's limit is written here explicitly, so the stored value does not depend on
    // SetPosition calling the follower's own handler.
    Bank().SetParam(lowMoved ? Param::NoteLimitHigh : Param::NoteLimitLow, state.ActPerf,
                    state.ActLayer, state.AllLayersEdit, value);
}

void LayerArea::ShowLayerControls() {
    EditorState& state = Editor.Model.State();
    VoiceLists& voices = Editor.Model.Voices();
    TPerfBank& bank = Bank();
    const int perf = state.ActPerf;
    const int layer = state.ActLayer;

    // Bank select packed as msb * 128 + lsb: 8066 splits into 8066 / 128 = 63 and 8066 % 128 = 2.
    const int code = bank.GetVoiceBank(perf, layer);
    TVurxLCD& display = Panel.Display;
    display.SetLine(1, voices.VoiceBankNames.value(voices.VoiceBankIndex(code / 128, code % 128)));
    // The bank name comes from the stored code but the patch list from LayerBankIndex, so that
    // index has to be up to date before this runs. A negative index becomes a huge number in the
    // cast, so the single comparison below catches both ends and leaves an empty list.
    const auto bankIndex = static_cast<std::size_t>(state.LayerBankIndex[Slot(layer)]);
    voices.CurVoicePatches = bankIndex < voices.VoicePatchLists.size()
                                 ? voices.VoicePatchLists[bankIndex]
                                 : QStringList();
    const int voice = std::clamp(bank.GetVoiceNumber(perf, layer), 0, HighestVoice);
    display.SetLine(2, voices.CurVoicePatches.value(voice));
    Panel.Poly.SetSwitched(bank.GetPolyMode(perf, layer) == 1);

    // Only positions are refreshed here. Ranges, labels and hints stay as ShowDualUseKnobs last
    // set them for the view.
    const bool noteView = NoteView();
    for (std::size_t index = 0; index < Panel.DualUseKnobs.size(); ++index) {
        const DualUseKnob& knob = DualUseKnobs[index];
        const Param param = noteView ? knob.note.param : knob.velocity.param;
        Panel.DualUseKnobs[index]->SetPosition(bank.GetParam(param, perf, layer));
    }
    for (std::size_t index = 0; index < LayerControls.size(); ++index) {
        const int value = bank.GetParam(LayerControls[index].param, perf, layer);
        std::visit([value](auto* control) { control->SetPosition(value); },
                   Panel.LayerControls[index]);
    }
}

void LayerArea::ShowPerformance() {
    const int perf = Editor.Model.State().ActPerf;
    for (std::size_t knob = 0; knob < ControllerKnobs.size(); ++knob) {
        Panel.ControllerKnobs[knob]->SetPosition(
            Bank().GetParam(ControllerKnobs[knob].param, perf));
    }
}

void LayerArea::BtnLayer1EditMouseUp(TVurxBtn& sender) {
    // Compared before SetEditLayer is called, while the state still holds the previous layer.
    // Pressing the current layer's button still passes false for all-layers editing, but the
    // controls show that layer already.
    const bool otherLayer = sender.Tag() != Editor.Model.State().ActLayer;
    Editor.Model.SetEditLayer(sender.Tag(), false);
    if (otherLayer) {
        Editor.View.ShowLayerControls();
    }
}

void LayerArea::BtnLayerAllEditMouseUp() {
    // The current layer number is passed on unchanged, so the controls go on showing that layer
    // and need no refresh.
    Editor.Model.SetEditLayer(Editor.Model.State().ActLayer, true);
    Editor.Controls.NameEditLayer(ControlAccess::AllLayers);
}

void LayerArea::BtnLayerInitMouseUp() {
    const EditorState& state = Editor.Model.State();
    if (state.AllLayersEdit) {
        return;
    }
    // The order matters: the layer is reset in the bank, the editor reloads it from there, and the
    // performance is sent last so that it carries the new layer.
    Bank().InitLayer(state.ActPerf, state.ActLayer);
    Editor.View.ReloadActLayer();
    Bank().SendPerformance(state.ActPerf, 0, 0, 0);
}

void LayerArea::BtnLayerCopyMouseUp() {
    const EditorState& state = Editor.Model.State();
    if (state.AllLayersEdit) {
        return;
    }
    // The buffer keeps its content until the next copy, so one layer can be pasted several times,
    // also into another performance.
    Bank().GetLayerData(state.ActPerf, state.ActLayer, LayerBuffer);
    Panel.Paste.setEnabled(true);
}

void LayerArea::BtnLayerPasteMouseUp() {
    const EditorState& state = Editor.Model.State();
    if (state.AllLayersEdit) {
        return;
    }
    // The target is the layer and performance being edited now, not those the buffer was filled
    // from. Reload and send follow the write, as after initialising.
    Bank().SetLayerData(LayerBuffer, state.ActPerf, state.ActLayer);
    Editor.View.ReloadActLayer();
    Bank().SendPerformance(state.ActPerf, 0, 0, 0);
}

int LayerArea::RandomRange(int low, int high) {
    // Low must not be above high. The generator is a member, so successive calls continue one
    // sequence from the last seed.
    return std::uniform_int_distribution<int>(low, high)(Random);
}

// A voice drawn evenly among the named voices of the list, which is what drawing until a named
// one comes up gives; a list without a named voice gives any voice instead of drawing forever.
int LayerArea::DrawNamedVoice(const QStringList& patches) {
    std::vector<int> named;
    for (int voice = 0; voice <= HighestVoice && voice < patches.size(); ++voice) {
        if (NamedVoice(patches[voice])) {
            named.push_back(voice);
        }
    }
    if (named.empty()) {
        return RandomRange(0, HighestVoice);
    }
    // The range includes its upper end, hence the minus one: three named voices are drawn by
    // position 0 to 2.
    return named[static_cast<std::size_t>(RandomRange(0, static_cast<int>(named.size()) - 1))];
}

void LayerArea::BtnLayerRndMouseUp() {
    EditorState& state = Editor.Model.State();
    if (state.AllLayersEdit) {
        return;
    }
    // Seeded anew on each press, so with a fixed seed a press repeats the same draws. A seed of 0
    // means none is fixed and takes the clock.
    Random.seed(FixedSeed != 0 ? FixedSeed
                               : static_cast<unsigned>(
                                     std::chrono::steady_clock::now().time_since_epoch().count()));
    VoiceLists& voices = Editor.Model.Voices();
    TPerfBank& bank = Bank();
    const int perf = state.ActPerf;
    const int layer = state.ActLayer;
    // Without patch lists there is no bank to draw, so the layer keeps its voice and only the
    // parameters change.
    if (!voices.VoicePatchLists.empty()) {
        const int bankIndex = RandomRange(0, static_cast<int>(voices.VoicePatchLists.size()) - 1);
        const auto [msb, lsb] = VoiceBankCode(voices.VoiceBankKeys, bankIndex);
        // Index, bank code and patch list change together, because ShowLayerControls at the end
        // reads the name from one and the patches from another.
        state.LayerBankIndex[Slot(layer)] = bankIndex;
        bank.SetVoiceBank(perf, layer, false, msb * 128 + lsb);
        voices.CurVoicePatches = voices.VoicePatchLists[static_cast<std::size_t>(bankIndex)];
        // Drawn after the bank, since which slots are named depends on its list.
        const int voice = DrawNamedVoice(voices.CurVoicePatches);
        state.LayerPatch[Slot(layer)] = voice;
        bank.SetVoiceNumber(perf, layer, false, voice);
    }
    const auto drawAll = [&](std::span<const RandomDraw> draws) {
        for (const RandomDraw& draw : draws) {
            // Writes this layer only and draws in table order, so reordering a table changes what
            // a given seed produces.
            bank.SetParam(draw.param, perf, layer, false, RandomRange(draw.low, draw.high));
        }
    };
    drawAll(RandomLayerDraws);
    const Preferences& preferences = Editor.Prefs;
    // A preference that is off skips its draws altogether, which also shifts the numbers that
    // later tables get from the same seed.
    if (preferences.RandomizeAEG) {
        drawAll(RandomAmplitudeEG);
    }
    if (preferences.RandomizePEG) {
        drawAll(RandomPitchEG);
    }
    if (preferences.RandomizeFEG) {
        drawAll(RandomFilterEG);
    }
    drawAll(RandomEqualizer);
    // The draws cover sends, volume, pan and equalizer too, so the mix strip is refreshed along
    // with the layer controls once everything is stored.
    Editor.View.ShowLayerControls();
    Editor.View.ShowMixControls();
}

} // namespace sonvirelle
