#pragma once

#include "EditorArea.h"
#include "EditorState.h"
#include "PerformanceRecord.h"

#include <QString>
#include <QStringList>

#include <array>
#include <random>
#include <utility>
#include <variant>
#include <vector>

namespace sonvirelle {

class PageControls;
struct AreaContext;
class TPerfBank;
class TVurxBtn;
class TVurxImg;
class TVurxLCD;
class TVurxPoti;
class TVurxSlider;

// The edit layer's controls (oscillator, pitch EG, LFO, filter and amplifier EG), the layer
// buttons with their operations (select, all layers, initialise, copy, paste, randomize) and the
// mod-wheel and foot-controller knobs beside them.
class LayerArea : public EditorArea {
public:
    explicit LayerArea(AreaContext& editor);

    void Wire() override;
    void ShowLayerControls() override;
    // The mod-wheel and foot-controller knobs: the common values this area shows.
    void ShowPerformance() override;

    // The bank select pair of catalogue entry index: msb from the key's first three characters,
    // lsb from characters five to seven; a part that is no number, and every later one, stays 0.
    static std::pair<int, int> VoiceBankCode(const QStringList& keys, int index);
    // The same sequence of draws on every call, for tests; the clock otherwise.
    void FixRandomSeed(unsigned seed) { FixedSeed = seed; }

private:
    // A knob or a switch slider: both store their position as a parameter.
    using PositionControl = std::variant<TVurxPoti*, TVurxSlider*>;
    // The area's controls, found once when the area is made: a name the layout lacks fails there.
    struct Controls {
        // In the order of the edit-layer control table.
        std::vector<PositionControl> LayerControls;
        // The mod-wheel and foot-controller knobs, in the order of their table.
        std::array<TVurxPoti*, 6> ControllerKnobs;
        // Note low, note high, detune tones, detune fine: as the dual-use knob views.
        std::array<TVurxPoti*, 4> DualUseKnobs;
        TVurxLCD& Display;
        TVurxImg& ViewCaption;
        TVurxBtn& VoiceBank;
        TVurxBtn& Patch;
        TVurxBtn& Poly;
        TVurxBtn& NoteView;
        TVurxBtn& VelocityView;
        // BtnLayer1Edit .. BtnLayer4Edit.
        std::array<TVurxBtn*, EditorState::LayerCount> EditLayer;
        TVurxBtn& AllLayers;
        TVurxBtn& Init;
        TVurxBtn& Copy;
        TVurxBtn& Paste;
        TVurxBtn& Randomize;
    };
    static Controls FindControls(const PageControls& pages);

    TPerfBank& Bank();
    int RandomRange(int low, int high);
    bool NoteView();

    void BtnOscBankMouseUp();
    void BtnOscPatchMouseUp();
    void BtnOscPolyMouseUp(TVurxBtn& sender);
    void BtnOscNoteMouseUp();
    void BtnOscVelocityMouseUp();
    void ShowDualUseKnobs(bool noteView);
    void PotiOscNoteLowChange(TVurxPoti& sender);
    void PotiOscNoteHighChange(TVurxPoti& sender);
    void KeepNoteLimitsInOrder(bool lowMoved);

    void BtnLayer1EditMouseUp(TVurxBtn& sender);
    void BtnLayerAllEditMouseUp();
    void BtnLayerInitMouseUp();
    void BtnLayerCopyMouseUp();
    void BtnLayerPasteMouseUp();
    void BtnLayerRndMouseUp();
    int DrawNamedVoice(const QStringList& patches);

    AreaContext& Editor;
    const Controls Panel;
    LayerBlock LayerBuffer{};
    std::mt19937 Random;
    unsigned FixedSeed = 0;
};

} // namespace sonvirelle
