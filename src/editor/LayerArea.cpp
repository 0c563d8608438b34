#include "LayerArea.h"

#include "ControlAccess.h"
#include "OscillatorKnobViews.h"
#include "TMainWindow.h"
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
    const char* name;
    Param param;
    bool switchSlider;
};

constexpr LayerControl LayerControls[] = {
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
};

// The performance-common knobs of the mod wheel and the foot controller.
struct CommonKnob {
    const char* name;
    Param param;
};

constexpr CommonKnob ControllerKnobs[] = {
    {"PotiMWFilterMod", Param::MWFilterMod},   {"PotiMWFilterCtrl", Param::MWFilterCtrl},
    {"PotiMWPitchMod", Param::MWPitchMod},     {"PotiFCFilterMod", Param::FCFilterMod},
    {"PotiFCFilterCtrl", Param::FCFilterCtrl}, {"PotiFCVariDepth", Param::FCVariDepth},
};

constexpr int VelocityImageRow = 1;
constexpr int NoteImageRow = 0;
constexpr int BankPopupLines = 23;
constexpr int PatchPopupLines = 32;
constexpr int HighestVoice = 127;

// What the randomizer draws for one parameter.
struct RandomDraw {
    Param param;
    int low;
    int high;
};

constexpr RandomDraw RandomLayerDraws[] = {
    {Param::PolyMode, 0, 1},      {Param::LayerVolume, 0, 127},  {Param::Pan, 0, 127},
    {Param::ChorusSend, 0, 127},  {Param::ReverbSend, 0, 127},   {Param::VariationSend, 0, 1},
    {Param::LFOPhaseMode, 0, 2},  {Param::FilterCutoff, 0, 127}, {Param::FilterResonance, 1, 127},
    {Param::LFOSpeed, 1, 127},    {Param::LFOWaveform, 0, 3},    {Param::LFOAmpMod, 33, 95},
    {Param::LFOPitchMod, 1, 127}, {Param::LFOFilterMod, 49, 79},
};
constexpr RandomDraw RandomAmplitudeEG[] = {
    {Param::AEGAttack, 1, 127},
    {Param::AEGDecay, 1, 127},
    {Param::AEGSustain, 0, 127},
    {Param::AEGRelease, 1, 127},
};
constexpr RandomDraw RandomPitchEG[] = {
    {Param::PEGInitLevel, 0, 127},   {Param::PEGAttackTime, 1, 127},
    {Param::PEGAttackLevel, 0, 127}, {Param::PEGDecayTime, 1, 127},
    {Param::PEGReleaseTime, 1, 127}, {Param::PEGReleaseLevel, 0, 127},
};
constexpr RandomDraw RandomFilterEG[] = {
    {Param::FEGAttack, 1, 127},
    {Param::FEGDecay, 1, 127},
    {Param::FEGSustain, 0, 127},
    {Param::FEGRelease, 1, 127},
};
constexpr RandomDraw RandomEqualizer[] = {
    {Param::EQBassGain, 0, 127},
    {Param::EQTrebleGain, 0, 127},
    {Param::EQBassFreq, 4, 40},
    {Param::EQTrebleFreq, 28, 58},
};

// A catalogue entry "001 Name" names a voice unless its name is the empty-slot mark.
bool NamedVoice(const QString& entry) {
    return entry.mid(4, 2) != QStringLiteral("--");
}

std::size_t Slot(int layer) {
    return static_cast<std::size_t>(layer - 1);
}

// A decimal number of three characters, or nothing.
std::optional<int> KeyNumber(const QString& key, int from) {
    bool ok = false;
    const int number = key.mid(from, 3).toInt(&ok, 10);
    return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace

LayerArea::LayerArea(TMainWindow& window) : Window(window) {}

TPerfBank& LayerArea::Bank() {
    return Window.State().ActiveBank();
}

std::pair<int, int> LayerArea::VoiceBankCode(const QStringList& keys, int index) {
    if (index < 0 || index >= keys.size()) {
        return {0, 0};
    }
    const QString& key = keys[index];
    const std::optional<int> msb = KeyNumber(key, 0);
    if (!msb) {
        return {0, 0};
    }
    return {*msb, KeyNumber(key, 4).value_or(0)};
}

void LayerArea::Wire() {
    PageControls& controls = Window.Controls();
    EditorState& state = Window.State();
    for (const LayerControl& control : LayerControls) {
        const Param param = control.param;
        const auto store = [this, &state, param](int position) {
            Bank().SetParam(param, state.ActPerf, state.ActLayer, state.AllLayersEdit, position);
        };
        if (control.switchSlider) {
            controls.Get<TVurxSlider>(control.name).OnChange = [store](TVurxSlider& sender) {
                store(sender.Position());
            };
        } else {
            controls.Get<TVurxPoti>(control.name).OnChange = [store](TVurxPoti& sender) {
                store(sender.Position());
            };
        }
    }
    for (const CommonKnob& knob : ControllerKnobs) {
        const Param param = knob.param;
        controls.Get<TVurxPoti>(knob.name).OnChange = [this, &state, param](TVurxPoti& sender) {
            Bank().SetParam(param, state.ActPerf, 0, false, sender.Position());
        };
    }
    // The two note limits keep each other in order; the other two dual-use knobs store their
    // position as the view's parameter.
    controls.Get<TVurxPoti>("PotiOscNoteLow").OnChange = [this](TVurxPoti& sender) {
        PotiOscNoteLowChange(sender);
    };
    controls.Get<TVurxPoti>("PotiOscNoteHigh").OnChange = [this](TVurxPoti& sender) {
        PotiOscNoteHighChange(sender);
    };
    for (const DualUseKnob& knob : std::span(DualUseKnobs).subspan(2)) {
        controls.Get<TVurxPoti>(knob.name).OnChange = [this, &state, &knob](TVurxPoti& sender) {
            const Param param = NoteView() ? knob.note.param : knob.velocity.param;
            Bank().SetParam(param, state.ActPerf, state.ActLayer, state.AllLayersEdit,
                            sender.Position());
        };
    }

    const auto onMouseUp = [&controls](const char* name, auto handler) {
        controls.Get<TVurxBtn>(name).OnMouseUp = [handler](TVurxBtn& sender, Qt::MouseButton,
                                                           Qt::KeyboardModifiers, int,
                                                           int) { handler(sender); };
    };
    onMouseUp("BtnOscBank", [this](TVurxBtn&) { BtnOscBankMouseUp(); });
    onMouseUp("BtnOscPatch", [this](TVurxBtn&) { BtnOscPatchMouseUp(); });
    onMouseUp("BtnOscPoly", [this](TVurxBtn& sender) { BtnOscPolyMouseUp(sender); });
    onMouseUp("BtnOscNote", [this](TVurxBtn&) { BtnOscNoteMouseUp(); });
    onMouseUp("BtnOscVelocity", [this](TVurxBtn&) { BtnOscVelocityMouseUp(); });
    for (const char* name : {"BtnLayer1Edit", "BtnLayer2Edit", "BtnLayer3Edit", "BtnLayer4Edit"}) {
        onMouseUp(name, [this](TVurxBtn& sender) { BtnLayer1EditMouseUp(sender); });
    }
    onMouseUp("BtnLayerAllEdit", [this](TVurxBtn&) { BtnLayerAllEditMouseUp(); });
    onMouseUp("BtnLayerInit", [this](TVurxBtn&) { BtnLayerInitMouseUp(); });
    onMouseUp("BtnLayerCopy", [this](TVurxBtn&) { BtnLayerCopyMouseUp(); });
    onMouseUp("BtnLayerPaste", [this](TVurxBtn&) { BtnLayerPasteMouseUp(); });
    onMouseUp("BtnLayerRnd", [this](TVurxBtn&) { BtnLayerRndMouseUp(); });
}

bool LayerArea::NoteView() {
    return Window.Controls().Get<TVurxBtn>("BtnOscNote").Switched();
}

void LayerArea::BtnOscBankMouseUp() {
    EditorState& state = Window.State();
    VoiceLists& voices = Window.Voices();
    const std::size_t layer = Slot(state.ActLayer);
    const int chosen =
        Window.PopupChoice(voices.VoiceBankNames, state.LayerBankIndex[layer] + 1, BankPopupLines);
    if (chosen <= 0 || chosen > static_cast<int>(voices.VoicePatchLists.size())) {
        return;
    }
    const int index = chosen - 1;
    auto& display = Window.Controls().Get<TVurxLCD>("LCDOscillator");
    display.SetLine(1, voices.VoiceBankNames.value(index));
    voices.CurVoicePatches = voices.VoicePatchLists[static_cast<std::size_t>(index)];
    display.SetLine(2, voices.CurVoicePatches.value(state.LayerPatch[layer]));
    if (state.AllLayersEdit) {
        state.LayerBankIndex.fill(index);
    } else {
        state.LayerBankIndex[layer] = index;
    }
    const auto [msb, lsb] = VoiceBankCode(voices.VoiceBankKeys, state.LayerBankIndex[layer]);
    Bank().SetVoiceBank(state.ActPerf, state.ActLayer, state.AllLayersEdit, msb * 128 + lsb);
}

void LayerArea::BtnOscPatchMouseUp() {
    EditorState& state = Window.State();
    VoiceLists& voices = Window.Voices();
    const std::size_t layer = Slot(state.ActLayer);
    const int chosen =
        Window.PopupChoice(voices.CurVoicePatches, state.LayerPatch[layer] + 1, PatchPopupLines);
    if (chosen <= 0) {
        return;
    }
    const int voice = chosen - 1;
    Window.Controls()
        .Get<TVurxLCD>("LCDOscillator")
        .SetLine(2, voices.CurVoicePatches.value(voice));
    if (state.AllLayersEdit) {
        state.LayerPatch.fill(voice);
    } else {
        state.LayerPatch[layer] = voice;
    }
    Bank().SetVoiceNumber(state.ActPerf, state.ActLayer, state.AllLayersEdit, voice);
}

void LayerArea::BtnOscPolyMouseUp(TVurxBtn& sender) {
    EditorState& state = Window.State();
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
    PageControls& controls = Window.Controls();
    controls.Get<TVurxBtn>(noteView ? "BtnOscVelocity" : "BtnOscNote").SetSwitched(false);
    controls.Get<TVurxBtn>(noteView ? "BtnOscNote" : "BtnOscVelocity").SetSwitched(true);
    controls.Get<TVurxImg>("ImageVelocity").SetActRow(noteView ? NoteImageRow : VelocityImageRow);
    for (const DualUseKnob& knob : DualUseKnobs) {
        controls.Get<TVurxPoti>(knob.name).BeginUpdate();
    }
    const EditorState& state = Window.State();
    for (const DualUseKnob& knob : DualUseKnobs) {
        const KnobView& view = noteView ? knob.note : knob.velocity;
        auto& poti = controls.Get<TVurxPoti>(knob.name);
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
    for (const DualUseKnob& knob : DualUseKnobs) {
        controls.Get<TVurxPoti>(knob.name).EndUpdate();
    }
}

void LayerArea::PotiOscNoteLowChange(TVurxPoti& sender) {
    const EditorState& state = Window.State();
    const Param param = NoteView() ? Param::NoteLimitLow : Param::VelLimitLow;
    Bank().SetParam(param, state.ActPerf, state.ActLayer, state.AllLayersEdit, sender.Position());
    if (NoteView()) {
        KeepNoteLimitsInOrder(true);
    }
}

void LayerArea::PotiOscNoteHighChange(TVurxPoti& sender) {
    const EditorState& state = Window.State();
    const Param param = NoteView() ? Param::NoteLimitHigh : Param::VelLimitHigh;
    Bank().SetParam(param, state.ActPerf, state.ActLayer, state.AllLayersEdit, sender.Position());
    if (NoteView()) {
        KeepNoteLimitsInOrder(false);
    }
}

// The knob not turned follows the one turned when the low limit would pass the high one.
void LayerArea::KeepNoteLimitsInOrder(bool lowMoved) {
    auto& low = Window.Controls().Get<TVurxPoti>("PotiOscNoteLow");
    auto& high = Window.Controls().Get<TVurxPoti>("PotiOscNoteHigh");
    if (high.Position() >= low.Position()) {
        return;
    }
    TVurxPoti& follower = lowMoved ? high : low;
    const int value = lowMoved ? low.Position() : high.Position();
    follower.SetPosition(value);
    const EditorState& state = Window.State();
    Bank().SetParam(lowMoved ? Param::NoteLimitHigh : Param::NoteLimitLow, state.ActPerf,
                    state.ActLayer, state.AllLayersEdit, value);
}

void LayerArea::ShowLayerControls() {
    PageControls& controls = Window.Controls();
    EditorState& state = Window.State();
    VoiceLists& voices = Window.Voices();
    TPerfBank& bank = Bank();
    const int perf = state.ActPerf;
    const int layer = state.ActLayer;

    const int code = bank.GetVoiceBank(perf, layer);
    auto& display = controls.Get<TVurxLCD>("LCDOscillator");
    display.SetLine(1, voices.VoiceBankNames.value(voices.VoiceBankIndex(code / 128, code % 128)));
    const auto bankIndex = static_cast<std::size_t>(state.LayerBankIndex[Slot(layer)]);
    voices.CurVoicePatches = bankIndex < voices.VoicePatchLists.size()
                                 ? voices.VoicePatchLists[bankIndex]
                                 : QStringList();
    const int voice = std::clamp(bank.GetVoiceNumber(perf, layer), 0, HighestVoice);
    display.SetLine(2, voices.CurVoicePatches.value(voice));
    controls.Get<TVurxBtn>("BtnOscPoly").SetSwitched(bank.GetPolyMode(perf, layer) == 1);

    const bool noteView = NoteView();
    for (const DualUseKnob& knob : DualUseKnobs) {
        const Param param = noteView ? knob.note.param : knob.velocity.param;
        controls.Get<TVurxPoti>(knob.name).SetPosition(bank.GetParam(param, perf, layer));
    }
    for (const LayerControl& control : LayerControls) {
        const int value = bank.GetParam(control.param, perf, layer);
        if (control.switchSlider) {
            controls.Get<TVurxSlider>(control.name).SetPosition(value);
        } else {
            controls.Get<TVurxPoti>(control.name).SetPosition(value);
        }
    }
}

void LayerArea::ShowPerformance() {
    const int perf = Window.State().ActPerf;
    for (const CommonKnob& knob : ControllerKnobs) {
        Window.Controls().Get<TVurxPoti>(knob.name).SetPosition(Bank().GetParam(knob.param, perf));
    }
}

void LayerArea::BtnLayer1EditMouseUp(TVurxBtn& sender) {
    EditorState& state = Window.State();
    state.AllLayersEdit = false;
    if (sender.Tag() != state.ActLayer) {
        state.ActLayer = sender.Tag();
        Window.ShowLayerControls();
    }
}

void LayerArea::BtnLayerAllEditMouseUp() {
    Window.State().AllLayersEdit = true;
    Window.Controls().NameEditLayer(ControlAccess::AllLayers);
}

void LayerArea::BtnLayerInitMouseUp() {
    const EditorState& state = Window.State();
    if (state.AllLayersEdit) {
        return;
    }
    Bank().InitLayer(state.ActPerf, state.ActLayer);
    Window.ReloadActLayer();
    Bank().SendPerformance(state.ActPerf, 0, 0, 0);
}

void LayerArea::BtnLayerCopyMouseUp() {
    const EditorState& state = Window.State();
    if (state.AllLayersEdit) {
        return;
    }
    Bank().GetLayerData(state.ActPerf, state.ActLayer, LayerBuffer);
    Window.Controls().Get<TVurxBtn>("BtnLayerPaste").setEnabled(true);
}

void LayerArea::BtnLayerPasteMouseUp() {
    const EditorState& state = Window.State();
    if (state.AllLayersEdit) {
        return;
    }
    Bank().SetLayerData(LayerBuffer, state.ActPerf, state.ActLayer);
    Window.ReloadActLayer();
    Bank().SendPerformance(state.ActPerf, 0, 0, 0);
}

int LayerArea::RandomRange(int low, int high) {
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
    return named[static_cast<std::size_t>(RandomRange(0, static_cast<int>(named.size()) - 1))];
}

void LayerArea::BtnLayerRndMouseUp() {
    EditorState& state = Window.State();
    if (state.AllLayersEdit) {
        return;
    }
    Random.seed(FixedSeed != 0 ? FixedSeed
                               : static_cast<unsigned>(
                                     std::chrono::steady_clock::now().time_since_epoch().count()));
    VoiceLists& voices = Window.Voices();
    TPerfBank& bank = Bank();
    const int perf = state.ActPerf;
    const int layer = state.ActLayer;
    if (!voices.VoicePatchLists.empty()) {
        const int bankIndex = RandomRange(0, static_cast<int>(voices.VoicePatchLists.size()) - 1);
        const auto [msb, lsb] = VoiceBankCode(voices.VoiceBankKeys, bankIndex);
        state.LayerBankIndex[Slot(layer)] = bankIndex;
        bank.SetVoiceBank(perf, layer, false, msb * 128 + lsb);
        voices.CurVoicePatches = voices.VoicePatchLists[static_cast<std::size_t>(bankIndex)];
        const int voice = DrawNamedVoice(voices.CurVoicePatches);
        state.LayerPatch[Slot(layer)] = voice;
        bank.SetVoiceNumber(perf, layer, false, voice);
    }
    const auto drawAll = [&](std::span<const RandomDraw> draws) {
        for (const RandomDraw& draw : draws) {
            bank.SetParam(draw.param, perf, layer, false, RandomRange(draw.low, draw.high));
        }
    };
    drawAll(RandomLayerDraws);
    const Preferences& preferences = Window.Prefs();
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
    Window.ShowLayerControls();
    Window.ShowMixControls();
}

} // namespace sonvirelle
