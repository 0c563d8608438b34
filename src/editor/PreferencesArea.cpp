/*
 * Connects the preferences panel's controls to the stored preferences, the MIDI port and the
 * instrument's setup. Two tables pair a control's name with a member pointer, for a preference
 * field or a setup setter. FindControls and the wiring loops go through them in the same order, so
 * an index means the same entry in the table and in the found controls. The remaining controls get
 * handlers of their own, which act as soon as the event arrives.
 */
#include "PreferencesArea.h"

#include "AreaContext.h"
#include "TSystemSetup.h"
#include "TVurxMidiPort.h"

#include <array>
#include <span>

namespace sonvirelle {

namespace {

constexpr int DevicePopupLines = 16;

// The switches that only change a stored preference.
struct PreferenceToggle {
    const char* Button;
    bool Preferences::*Field;
};
constexpr std::array<PreferenceToggle, 4> PreferenceToggles{{
    {"BtnPrefsSysexDelay", &Preferences::LongDelay},
    {"BtnPrefsRndAEG", &Preferences::RandomizeAEG},
    {"BtnPrefsRndFEG", &Preferences::RandomizeFEG},
    {"BtnPrefsRndPEG", &Preferences::RandomizePEG},
}};

// The knobs of the wheel and the foot controls with the setup's setter each sends through.
struct ControllerKnob {
    const char* Knob;
    void (TSystemSetup::*Set)(std::uint8_t);
};
constexpr std::array<ControllerKnob, 4> ControllerKnobs{{
    {"PotiPrefsMW", &TSystemSetup::SetMWControlNo},
    {"PotiPrefsFootCtrl", &TSystemSetup::SetFootCtrlNo},
    {"PotiPrefsFootVol", &TSystemSetup::SetFootVolNo},
    {"PotiPrefsFootSw", &TSystemSetup::SetFootSwNo},
}};

// Adapts a handler that needs just the button to the five-argument mouse event. The mouse button,
// modifiers and position are dropped, so a handler cannot tell them apart.
template <class Handler> TMouseEvent<TVurxBtn> OnButtonUp(Handler handler) {
    return [handler](TVurxBtn& sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        handler(sender);
    };
}

} // namespace

PreferencesArea::PreferencesArea(AreaContext& editor)
    : Editor(editor), Panel(FindControls(editor.Controls)) {}

PreferencesArea::Controls PreferencesArea::FindControls(const PageControls& pages) {
    // The values fill the fields of Controls by position. Most are references to the same button
    // type, so two swapped lines would still compile and wire the wrong buttons.
    return {pages.Get<TVurxBtn>("BtnPrefsMidiIn"),
            pages.Get<TVurxBtn>("BtnPrefsMidiOut"),
            pages.Get<TVurxBtn>("BtnPrefsHints"),
            pages.Get<TVurxBtn>("BtnPrefsSceneMW"),
            pages.Get<TVurxBtn>("BtnPrefsSceneFC"),
            pages.Get<TVurxBtn>("BtnPrefsReset"),
            pages.Get<TVurxBtn>("BtnPrefsFind"),
            pages.Get<TVurxLCD>("LCDMidiPort"),
            pages.GetNumbered<TVurxPoti, TSystemSetup::KnobCount>("PotiPrefsKnob"),
            pages.GetAll<TVurxBtn>(std::span(PreferenceToggles), &PreferenceToggle::Button),
            pages.GetAll<TVurxPoti>(std::span(ControllerKnobs), &ControllerKnob::Knob)};
}

void PreferencesArea::Wire() {
    Panel.MidiIn.OnMouseUp = OnButtonUp([this](TVurxBtn&) { BtnPrefsMidiDeviceMouseUp(true); });
    Panel.MidiOut.OnMouseUp = OnButtonUp([this](TVurxBtn&) { BtnPrefsMidiDeviceMouseUp(false); });
    Panel.Hints.OnMouseUp = OnButtonUp([this](TVurxBtn&) { BtnPrefsHintsMouseUp(); });
    Panel.SceneMW.OnMouseUp = OnButtonUp([this](TVurxBtn&) { BtnPrefsSceneMouseUp(0); });
    Panel.SceneFC.OnMouseUp = OnButtonUp([this](TVurxBtn&) { BtnPrefsSceneMouseUp(1); });
    Panel.Reset.OnMouseUp = OnButtonUp([this](TVurxBtn&) { BtnPrefsResetMouseUp(); });
    Panel.Find.OnMouseUp = OnButtonUp([this](TVurxBtn&) { Editor.Link.FindInstrument(); });
    WireToggles();
    WireKnobs();
}

void PreferencesArea::WireToggles() {
    for (std::size_t index = 0; index < PreferenceToggles.size(); ++index) {
        Panel.Toggles[index]->OnMouseUp =
            OnButtonUp([this, field = PreferenceToggles[index].Field](TVurxBtn& sender) {
                // Copies the state the button reports rather than inverting the preference, so the
                // two cannot drift apart.
                Editor.Prefs.*field = sender.Switched();
            });
    }
}

void PreferencesArea::WireKnobs() {
    for (TVurxPoti* knob : Panel.Knobs) {
        // All these knobs share one handler, and the Tag tells it which knob was turned.
        knob->OnChange = [this](TVurxPoti& sender) {
            PotiPrefsKnob1Change(sender.Tag(), sender.Position());
        };
    }
    // The setters take one byte, so a knob's range has to stay within 0 to 255 for the cast to
    // keep its position.
    for (std::size_t index = 0; index < ControllerKnobs.size(); ++index) {
        Panel.ControllerKnobs[index]->OnChange =
            [this, set = ControllerKnobs[index].Set](TVurxPoti& sender) {
                (Editor.Link.SystemSetup().*set)(static_cast<std::uint8_t>(sender.Position()));
            };
    }
}

void PreferencesArea::BtnPrefsMidiDeviceMouseUp(bool input) {
    TVurxMidiPort& port = Editor.Link.Port();
    const QStringList& devices = input ? port.InDevices() : port.OutDevices();
    QString& stored = input ? Editor.Prefs.MidiInDevice : Editor.Prefs.MidiOutDevice;
    const int current = static_cast<int>(devices.indexOf(stored));
    const int choice = Editor.View.PopupChoice(devices, current + 1, DevicePopupLines);
    // Leaves everything as it was when nothing valid was chosen or the current device was picked
    // again, so the port is not set to the device it already has.
    if (choice <= 0 || choice > devices.size() || choice == current + 1) {
        return;
    }
    // The reference points into the preferences, so this assignment changes the preference itself.
    // Choice 1 is the device at index 0.
    stored = devices.at(choice - 1);
    Panel.MidiPort.SetLine(input ? 1 : 2, stored);
    if (input) {
        port.SetMidiInDevice(stored);
    } else {
        port.SetMidiOutDevice(stored);
    }
}

void PreferencesArea::BtnPrefsHintsMouseUp() {
    const bool show = Panel.Hints.Switched();
    Editor.Prefs.ShowHints = show;
    Editor.Controls.ShowHints(show);
}

void PreferencesArea::BtnPrefsSceneMouseUp(int sceneMorphByFC) {
    // Both switches are set on each press, which makes them an exclusive pair: pressing the one
    // that is already on leaves it on. The argument is 1 for the foot control and 0 for the wheel.
    Panel.SceneFC.SetSwitched(sceneMorphByFC != 0);
    Panel.SceneMW.SetSwitched(sceneMorphByFC == 0);
    Editor.Link.SystemSetup().SetSceneMorphByFC(static_cast<std::uint8_t>(sceneMorphByFC));
}

void PreferencesArea::PotiPrefsKnob1Change(int knob, int position) {
    Editor.Link.SystemSetup().SetKnobControlNo(knob, static_cast<std::uint8_t>(position));
}

void PreferencesArea::BtnPrefsResetMouseUp() {
    Editor.Link.SystemSetup().ResetControllers();
    // The reset happens on this side, so the signal is raised by hand to tell its listeners that
    // the settings have new values. It has to follow the reset, or they would read the old ones.
    emit Editor.Link.SettingsReceived();
}

} // namespace sonvirelle
