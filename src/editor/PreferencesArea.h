#pragma once

#include "EditorArea.h"

namespace sonvirelle {

class TMainWindow;

// The preferences panel: the MIDI devices, hints, long transfer pause, randomize groups, and the
// instrument's controller assignments and scene-morphing source, each sent at once.
class PreferencesArea : public EditorArea {
public:
    explicit PreferencesArea(TMainWindow& window) : Window(window) {}

    void Wire() override;

private:
    void BtnPrefsMidiDeviceMouseUp(bool input);
    void BtnPrefsHintsMouseUp();
    void BtnPrefsSceneMouseUp(int sceneMorphByFC);
    void PotiPrefsKnob1Change(int knob, int position);
    void BtnPrefsResetMouseUp();
    void WireToggles();
    void WireKnobs();

    TMainWindow& Window;
};

} // namespace sonvirelle
