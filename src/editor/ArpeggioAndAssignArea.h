#pragma once

#include "EditorArea.h"

namespace sonvirelle {

class TMainWindow;
class TPerfBank;
class TVurxBtn;
class TVurxPoti;
class TVurxSlider;
struct ListChoice;

// The arpeggiator (pattern, subdivision, tempo or MIDI-clock sync, on/hold/split), the two
// assignable knobs (Assign 1, and Assign 2 with four slots of target, layer and depth) and the
// eight front-panel knob values in their three sets: the actual set and scenes 1 and 2.
class ArpeggioAndAssignArea : public EditorArea {
public:
    static constexpr int SceneKnobCount = 8;

    explicit ArpeggioAndAssignArea(TMainWindow& window);

    void Wire() override;
    void ShowPerformance() override;

    // The tempo remembered when MIDI-clock sync was last switched on; 0 until then.
    int ArpTempoKept() const { return TempoKept; }
    // The Assign 2 slot whose button is on, 1..4.
    int SelectedAssign2Param() const;
    // The knob set shown: 0 for the actual values, 1 or 2 for a scene.
    int SelectedKnobSet() const;

private:
    void ListChoiceMouseUp(const ListChoice& choice);
    void PotiArpeggioTempoChange(const TVurxPoti& knob);
    void BtnArpeggioMidiMouseUp(const TVurxBtn& button);
    void BtnArpeggioOnOffMouseUp(const TVurxBtn& button);
    void BtnAssign2ParamMouseUp();
    void SwitchAssign2LayerChange(const TVurxSlider& layerSwitch);
    void PotiAssign2DepthChange(const TVurxPoti& knob);
    void BtnSceneMouseUp();
    void PotiSceneChange(const TVurxPoti& knob);

    void ShowListChoice(const ListChoice& choice, int value);
    void ShowAssign2Slot(int slot);
    void ShowKnobSet(int knobSet);
    TVurxBtn& Button(const char* name) const;
    TPerfBank& Bank();
    int Perf() const;

    TMainWindow& Window;
    int TempoKept = 0;
};

} // namespace sonvirelle
