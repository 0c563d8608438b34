/*
 * Copies the stored preferences and the instrument's settings onto the controls of one panel, in
 * that direction only: nothing here writes back. The preferences are held by reference and read
 * anew at each call, so after a change the matching method has to be called again. Controls are
 * looked up by name, so a renamed control must be renamed in these lists too.
 */
#include "PreferencesDisplay.h"

#include "Controls.h"
#include "PageControls.h"
#include "Preferences.h"
#include "TSystemSetup.h"

#include <string>

namespace sonvirelle {

void PreferencesDisplay::ShowPreferences() {
    const std::pair<const char*, bool> switches[] = {{"BtnPrefsHints", Settings.ShowHints},
                                                     {"BtnPrefsSysexDelay", Settings.LongDelay},
                                                     {"BtnPrefsRndAEG", Settings.RandomizeAEG},
                                                     {"BtnPrefsRndFEG", Settings.RandomizeFEG},
                                                     {"BtnPrefsRndPEG", Settings.RandomizePEG}};
    for (const auto& [name, on] : switches) {
        Controls.Get<TVurxBtn>(name).SetSwitched(on);
    }
    Controls.ShowHints(Settings.ShowHints);
}

void PreferencesDisplay::ShowMidiDevices() {
    // This display can also carry a result that the main window puts there; calling this again
    // brings the device names back.
    auto& display = Controls.Get<TVurxLCD>("LCDMidiPort");
    display.SetLine(1, Settings.MidiInDevice);
    display.SetLine(2, Settings.MidiOutDevice);
}

void PreferencesDisplay::ShowSettings(const TSystemSetup& setup) {
    for (int knob = 1; knob <= TSystemSetup::KnobCount; ++knob) {
        Controls.Get<TVurxPoti>("PotiPrefsKnob" + std::to_string(knob))
            .SetPosition(setup.GetKnobControlNo(knob));
    }
    const std::pair<const char*, int> knobs[] = {{"PotiPrefsMW", setup.MWControlNo},
                                                 {"PotiPrefsFootCtrl", setup.FootCtrlNo},
                                                 {"PotiPrefsFootVol", setup.FootVolNo},
                                                 {"PotiPrefsFootSw", setup.FootSwNo}};
    for (const auto& [name, controller] : knobs) {
        Controls.Get<TVurxPoti>(name).SetPosition(controller);
    }
    // One setting drives both buttons, so exactly one is on: 0 switches on BtnPrefsSceneMW, a
    // nonzero value BtnPrefsSceneFC.
    const bool byFootController = setup.SceneMorphByFC != 0;
    Controls.Get<TVurxBtn>("BtnPrefsSceneFC").SetSwitched(byFootController);
    Controls.Get<TVurxBtn>("BtnPrefsSceneMW").SetSwitched(!byFootController);
}

} // namespace sonvirelle
