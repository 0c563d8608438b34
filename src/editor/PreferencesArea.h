#pragma once

#include "EditorArea.h"
#include "TSystemSetup.h"

#include <array>

namespace sonvirelle {

class PageControls;
struct AreaContext;
class TVurxBtn;
class TVurxLCD;
class TVurxPoti;

// The preferences panel: the MIDI devices, hints, long transfer pause, randomize groups, and the
// instrument's controller assignments and scene-morphing source, each sent at once.
class PreferencesArea : public EditorArea {
public:
    explicit PreferencesArea(AreaContext& editor);

    void Wire() override;

private:
    void BtnPrefsMidiDeviceMouseUp(bool input);
    void BtnPrefsHintsMouseUp();
    void BtnPrefsSceneMouseUp(int sceneMorphByFC);
    void PotiPrefsKnob1Change(int knob, int position);
    void BtnPrefsResetMouseUp();
    void WireToggles();
    void WireKnobs();

    // The panel's controls, found once when the area is made: a name the layout lacks fails there.
    struct Controls {
        TVurxBtn& MidiIn;
        TVurxBtn& MidiOut;
        TVurxBtn& Hints;
        TVurxBtn& SceneMW;
        TVurxBtn& SceneFC;
        TVurxBtn& Reset;
        TVurxBtn& Find;
        TVurxLCD& MidiPort;
        // PotiPrefsKnob1 .. PotiPrefsKnob8.
        std::array<TVurxPoti*, TSystemSetup::KnobCount> Knobs;
        // In the order of the switch and controller tables.
        std::array<TVurxBtn*, 4> Toggles;
        std::array<TVurxPoti*, 4> ControllerKnobs;
    };
    static Controls FindControls(const PageControls& pages);

    AreaContext& Editor;
    const Controls Panel;
};

} // namespace sonvirelle
