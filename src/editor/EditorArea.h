#pragma once

namespace sonvirelle {

// A part of the window that owns the handlers of its controls and reads and writes the editor
// state; the window creates the controls and calls these at its fixed points. The areas and the
// handlers they bring:
//   Common             BtnPerfNameMouseUp, BtnPerfCathMouseUp, the name-entry key hook and
//                      CursorTimerTimer, SliderMasterVolumeChange, PotiMainPitchBendChange,
//                      PotiMainPortaTmChange
//   ArpeggioAndAssign  BtnArpeggio...MouseUp, PotiArpeggioTempoChange, BtnAssign...MouseUp,
//                      PotiAssign2DepthChange, the scene buttons and knobs, the controller knobs
//   Effects            BtnEffects...MouseUp, PotiEffects...Change and the variation layouts
//   Layer              BtnOsc...MouseUp, PotiOsc/LFO/LPF/Amp...Change, SwitchLFO...Change,
//                      BtnLayer...MouseUp (edit layer, init, copy, paste, randomize)
//   MixStrip           the per-layer sends, EQ, pan, volume and switches (one handler each,
//                      the layer taken from Tag)
//   Bank               the bank page's list and button handlers, BtnPerfInit/Load/Undo/Save
//   Preferences        BtnGlobalPrefsMouseUp, BtnPrefs...MouseUp, PotiPrefs...Change
class EditorArea {
public:
    virtual ~EditorArea() = default;

    // Assigns the area's handlers to its controls; called once, when the area is added.
    virtual void Wire() = 0;
    // The window has been shown for the first time: start displays and layouts.
    virtual void WindowShown() {}
    // Put the values of the performance being edited on the area's controls and send nothing:
    // the edit layer's controls, then the mix strip, then the performance-common controls
    // (ShowPerformance), each called on every area in that order.
    virtual void ShowLayerControls() {}
    virtual void ShowMixControls() {}
    virtual void ShowPerformance() {}
    // Slot index of the active bank is about to become the one being edited (again, when it is
    // the same slot after its contents were replaced).
    virtual void BeforeSelect(int /*index*/) {}
};

} // namespace sonvirelle
