#pragma once

#include "EditorArea.h"

#include <array>

namespace sonvirelle {

class PageControls;
struct AreaContext;
class TPerfBank;
class TVurxBtn;
class TVurxLCD;
class TVurxPoti;
class TVurxSlider;
struct ListChoice;

// The arpeggiator (pattern, subdivision, tempo or MIDI-clock sync, on/hold/split), the two
// assignable knobs (Assign 1, and Assign 2 with four slots of target, layer and depth) and the
// eight front-panel knob values in their three sets: the actual set and scenes 1 and 2.
class ArpeggioAndAssignArea : public EditorArea {
public:
    static constexpr int SceneKnobCount = 8;

    explicit ArpeggioAndAssignArea(AreaContext& editor);

    void Wire() override;
    void ShowPerformance() override;

    // The tempo remembered when MIDI-clock sync was last switched on; 0 until then.
    int ArpTempoKept() const { return TempoKept; }
    // The Assign 2 slot whose button is on, 1..4.
    int SelectedAssign2Param() const;
    // The knob set shown: 0 for the actual values, 1 or 2 for a scene.
    int SelectedKnobSet() const;

private:
    // A list choice with its button and the display it shows on.
    struct ChoiceControls {
        const ListChoice& Choice;
        TVurxBtn& Button;
        TVurxLCD& Display;
    };
    // The area's controls, found once when the area is made: a name the layout lacks fails there.
    struct Controls {
        ChoiceControls ArpType;
        ChoiceControls ArpDivision;
        ChoiceControls Assign1;
        ChoiceControls Assign2;
        TVurxPoti& Tempo;
        TVurxBtn& MidiClock;
        TVurxBtn& On;
        TVurxBtn& Hold;
        TVurxBtn& Split;
        // BtnAssign2Param1 .. 4.
        std::array<TVurxBtn*, 4> Assign2Slots;
        TVurxSlider& Assign2Layer;
        TVurxPoti& Assign2Depth;
        // The actual values, scene 1, scene 2.
        std::array<TVurxBtn*, 3> KnobSets;
        // Knob numbers 1..8 in order.
        std::array<TVurxPoti*, SceneKnobCount> SceneKnobs;
    };
    static Controls FindControls(const PageControls& pages);

    void ListChoiceMouseUp(const ChoiceControls& choice);
    void PotiArpeggioTempoChange(const TVurxPoti& knob);
    void BtnArpeggioMidiMouseUp(const TVurxBtn& button);
    void BtnArpeggioOnOffMouseUp(const TVurxBtn& button);
    void BtnAssign2ParamMouseUp();
    void SwitchAssign2LayerChange(const TVurxSlider& layerSwitch);
    void PotiAssign2DepthChange(const TVurxPoti& knob);
    void BtnSceneMouseUp();
    void PotiSceneChange(const TVurxPoti& knob);

    void ShowListChoice(const ChoiceControls& choice, int value);
    void ShowAssign2Slot(int slot);
    void ShowKnobSet(int knobSet);
    TPerfBank& Bank();
    int Perf() const;

    AreaContext& Editor;
    const Controls Panel;
    int TempoKept = 0;
};

} // namespace sonvirelle
