/*
 * Turns a catalogue parameter and its index into directions for reaching it on the performance
 * page: a control name, the layer to edit first and the buttons to switch on. ControlOf tries
 * three lookup tables in turn, then a switch for the parameters whose knob or selector is worked
 * out from the index. Controls are known here only by their names as text, so the compiler cannot
 * notice when one no longer matches the page layout. The tables are built on first use and do not
 * change afterwards.
 */
#include "ParameterControls.h"

#include <array>
#include <map>

namespace sonvirelle {

namespace {

// Parameters with one control of their own, whatever the index.
const std::map<Param, const char*>& PlainControls() {
    // A Param may stand here once: a map keeps one entry per key and drops a duplicate without an
    // error.
    static const std::map<Param, const char*> controls = {
        {Param::Category, "BtnPerfCath"},
        {Param::MasterVolume, "SliderMasterVolume"},
        {Param::Assign1Type, "BtnAssign1Type"},
        {Param::ArpTempo, "PotiArpeggioTempo"},
        {Param::ArpType, "BtnArpeggioType"},
        {Param::ArpSubdivide, "BtnArpeggioDiv"},
        {Param::ArpSwitches, "BtnArpeggioOn"},
        {Param::ReverbType, "BtnEffectsRevType"},
        {Param::ChorusType, "BtnEffectsChoType"},
        {Param::VariationType, "BtnEffectsVariType"},
        {Param::VariationParam1, "PotiEffectsVari1"},
        {Param::VariationParam2, "PotiEffectsVari2"},
        {Param::VariationParam3, "PotiEffectsVari3"},
        {Param::VariationParam4, "PotiEffectsVari4"},
        {Param::VariationParam5, "PotiEffectsVari5"},
        {Param::VariationParam10, "PotiEffectsVari10"},
        {Param::FCVariDepth, "PotiFCVariDepth"},
        {Param::ChorusToReverb, "PotiEffectsChorusToRev"},
        {Param::VariationToReverb, "PotiEffectsVariToRev"},
        {Param::VariationToChorus, "PotiEffectsVariToCho"},
        {Param::MWFilterCtrl, "PotiMWFilterCtrl"},
        {Param::MWPitchMod, "PotiMWPitchMod"},
        {Param::MWFilterMod, "PotiMWFilterMod"},
        {Param::PitchBendRange, "PotiMainPitchBend"},
        {Param::FCFilterCtrl, "PotiFCFilterCtrl"},
        {Param::FCFilterMod, "PotiFCFilterMod"},
        {Param::PortaSwitches, "BtnLyr1Porta"},
        {Param::PortaTime, "PotiMainPortaTm"},
    };
    return controls;
}

// Layer parameters on the edit layer's controls, with the oscillator view they need.
struct EditLayerControl {
    // Carries no layer number, because all layers share these controls; the layer travels
    // separately as EditLayer.
    const char* control;
    const char* view; // nullptr when the control shows it in every view
};

// Four knobs appear twice. PotiOscDetuneTones, for example, stands for NoteShift under BtnOscNote
// and for VelSenseDepth under BtnOscVelocity, so without the view name the two could not be told
// apart.
const std::map<Param, EditLayerControl>& EditLayerControls() {
    static const std::map<Param, EditLayerControl> controls = {
        {Param::VoiceBank, {"BtnOscBank", nullptr}},
        {Param::VoiceNumber, {"BtnOscPatch", nullptr}},
        {Param::PolyMode, {"BtnOscPoly", nullptr}},
        {Param::NoteShift, {"PotiOscDetuneTones", "BtnOscNote"}},
        {Param::Detune, {"PotiOscDetuneFine", "BtnOscNote"}},
        {Param::NoteLimitLow, {"PotiOscNoteLow", "BtnOscNote"}},
        {Param::NoteLimitHigh, {"PotiOscNoteHigh", "BtnOscNote"}},
        {Param::VelSenseDepth, {"PotiOscDetuneTones", "BtnOscVelocity"}},
        {Param::VelSenseOffset, {"PotiOscDetuneFine", "BtnOscVelocity"}},
        {Param::VelLimitLow, {"PotiOscNoteLow", "BtnOscVelocity"}},
        {Param::VelLimitHigh, {"PotiOscNoteHigh", "BtnOscVelocity"}},
        {Param::LFOPhaseMode, {"SwitchLFOPhase", nullptr}},
        {Param::FilterCutoff, {"PotiLPFCutoff", nullptr}},
        {Param::FilterResonance, {"PotiLPFRes", nullptr}},
        {Param::AEGAttack, {"PotiAmpAtkTm", nullptr}},
        {Param::AEGDecay, {"PotiAmpDcyTm", nullptr}},
        {Param::AEGRelease, {"PotiAmpRelTm", nullptr}},
        {Param::PEGInitLevel, {"PotiOscPEGInit", nullptr}},
        {Param::PEGAttackTime, {"PotiOscPEGAtkTm", nullptr}},
        {Param::PEGReleaseTime, {"PotiOscPEGRelTm", nullptr}},
        {Param::PEGReleaseLevel, {"PotiOscPEGRelLvl", nullptr}},
        {Param::AEGSustain, {"PotiAmpSusLvl", nullptr}},
        {Param::LFOSpeed, {"PotiLFOSpeed", nullptr}},
        {Param::LFOWaveform, {"SwitchLFOWaveForm", nullptr}},
        {Param::LFOAmpMod, {"PotiLFOAMod", nullptr}},
        {Param::LFOPitchMod, {"PotiLFOPMod", nullptr}},
        {Param::LFOFilterMod, {"PotiLFOFMod", nullptr}},
        {Param::FEGAttack, {"PotiLPFAtkTm", nullptr}},
        {Param::FEGDecay, {"PotiLPFDcyTm", nullptr}},
        {Param::FEGSustain, {"PotiLPFSusLvl", nullptr}},
        {Param::FEGRelease, {"PotiLPFRelTm", nullptr}},
        {Param::PEGAttackLevel, {"PotiOscPEGAtkLvl", nullptr}},
        {Param::PEGDecayTime, {"PotiOscPEGDcyTm", nullptr}},
    };
    return controls;
}

// Layer parameters on the mix strip, by the role in a column's control name ("PotiLyr2Pan").
const std::map<Param, std::array<const char*, 2>>& ColumnControls() {
    // The layer number goes between the two parts: Pan at index 2 becomes "PotiLyr" + "2" + "Pan".
    static const std::map<Param, std::array<const char*, 2>> controls = {
        {Param::LayerVolume, {"SliderLyr", "Volume"}},
        {Param::Pan, {"PotiLyr", "Pan"}},
        {Param::ChorusSend, {"PotiLyr", "Chorus"}},
        {Param::ReverbSend, {"PotiLyr", "Reverb"}},
        {Param::VariationSend, {"BtnLyr", "Vari"}},
        {Param::LayerSwitch, {"BtnLyr", "On"}},
        {Param::EQBassGain, {"PotiLyr", "BassGain"}},
        {Param::EQTrebleGain, {"PotiLyr", "TrebleGain"}},
        {Param::EQBassFreq, {"PotiLyr", "BassFreq"}},
        {Param::EQTrebleFreq, {"PotiLyr", "TrebleFreq"}},
    };
    return controls;
}

// The eight scene knobs, knob 1 first; the same knobs show the current values and the scenes.
constexpr std::array<const char*, 8> SceneKnobs = {"PotiSceneAtk",  "PotiSceneDcy", "PotiSceneRel",
                                                   "PotiSceneAsn1", "PotiSceneHPF", "PotiSceneLPF",
                                                   "PotiSceneRes",  "PotiSceneAsn2"};

// Takes a running number from 1 and wraps it every eight: 1 and 9 both give PotiSceneAtk, 16 gives
// PotiSceneAsn2. The number must be at least 1, since 0 would leave a remainder of -1 and an index
// outside the array.
const char* SceneKnob(int knob) {
    return SceneKnobs[static_cast<std::size_t>((knob - 1) % 8)];
}

std::string Numbered(const char* name, int number) {
    return name + std::to_string(number);
}

} // namespace

// The three tables share no key, so the order of the lookups does not affect the result. The index
// is used as passed, without a range check.
ParameterControl ControlOf(Param param, int index) {
    if (const auto plain = PlainControls().find(param); plain != PlainControls().end()) {
        return {plain->second, 0, {}};
    }
    if (const auto edit = EditLayerControls().find(param); edit != EditLayerControls().end()) {
        // The index is the layer here. NoteShift at index 3 gives PotiOscDetuneTones, edit layer 3
        // and the selector BtnOscNote.
        ParameterControl control{edit->second.control, index, {}};
        if (edit->second.view != nullptr) {
            control.Selectors.emplace_back(edit->second.view);
        }
        return control;
    }
    if (const auto column = ColumnControls().find(param); column != ColumnControls().end()) {
        // Each layer has its own column, so the number is part of the name and no edit layer has
        // to be chosen.
        return {column->second[0] + std::to_string(index) + column->second[1], 0, {}};
    }
    switch (param) {
    // The index is the knob, 1 to 8; BtnSceneAct brings up the current values instead of a stored
    // scene.
    case Param::KnobValue:
        return {SceneKnob(index), 0, {"BtnSceneAct"}};
    case Param::SceneKnob:
        // Scene knobs are numbered straight through the scenes, eight to each. Index 10 gives 9 /
        // 8 + 1 = 2, so BtnScene2, and 9 % 8 = 1, the second knob, PotiSceneDcy.
        return {SceneKnob(index), 0, {Numbered("BtnScene", (index - 1) / 8 + 1)}};
    // The index is the slot. All slots share the same switch, button and knob, so the slot's own
    // button has to be on before they show its values.
    case Param::Assign2Layer:
        return {"SwitchAssign2Layer", 0, {Numbered("BtnAssign2Param", index)}};
    case Param::Assign2Type:
        return {"BtnAssign2Type", 0, {Numbered("BtnAssign2Param", index)}};
    case Param::Assign2Depth:
        return {"PotiAssign2Depth", 0, {Numbered("BtnAssign2Param", index)}};
    default:
        // An empty control name tells the caller that nothing on the page shows this parameter.
        return {};
    }
}

} // namespace sonvirelle
