#include "PreferencesArea.h"

#include "TMainWindow.h"
#include "TSystemSetup.h"
#include "TVurxMidiPort.h"

#include <array>
#include <string>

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

template <class Handler> TMouseEvent<TVurxBtn> OnButtonUp(Handler handler) {
    return [handler](TVurxBtn& sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        handler(sender);
    };
}

} // namespace

void PreferencesArea::Wire() {
    PageControls& controls = Window.Controls();
    controls.Get<TVurxBtn>("BtnPrefsMidiIn").OnMouseUp =
        OnButtonUp([this](TVurxBtn&) { BtnPrefsMidiDeviceMouseUp(true); });
    controls.Get<TVurxBtn>("BtnPrefsMidiOut").OnMouseUp =
        OnButtonUp([this](TVurxBtn&) { BtnPrefsMidiDeviceMouseUp(false); });
    controls.Get<TVurxBtn>("BtnPrefsHints").OnMouseUp =
        OnButtonUp([this](TVurxBtn&) { BtnPrefsHintsMouseUp(); });
    controls.Get<TVurxBtn>("BtnPrefsSceneMW").OnMouseUp =
        OnButtonUp([this](TVurxBtn&) { BtnPrefsSceneMouseUp(0); });
    controls.Get<TVurxBtn>("BtnPrefsSceneFC").OnMouseUp =
        OnButtonUp([this](TVurxBtn&) { BtnPrefsSceneMouseUp(1); });
    controls.Get<TVurxBtn>("BtnPrefsReset").OnMouseUp =
        OnButtonUp([this](TVurxBtn&) { BtnPrefsResetMouseUp(); });
    controls.Get<TVurxBtn>("BtnPrefsFind").OnMouseUp =
        OnButtonUp([this](TVurxBtn&) { Window.FindInstrument(); });
    WireToggles();
    WireKnobs();
}

void PreferencesArea::WireToggles() {
    for (const PreferenceToggle& toggle : PreferenceToggles) {
        Window.Controls().Get<TVurxBtn>(toggle.Button).OnMouseUp =
            OnButtonUp([this, field = toggle.Field](TVurxBtn& sender) {
                Window.Prefs().*field = sender.Switched();
            });
    }
}

void PreferencesArea::WireKnobs() {
    PageControls& controls = Window.Controls();
    for (int knob = 1; knob <= TSystemSetup::KnobCount; ++knob) {
        controls.Get<TVurxPoti>("PotiPrefsKnob" + std::to_string(knob)).OnChange =
            [this](TVurxPoti& sender) { PotiPrefsKnob1Change(sender.Tag(), sender.Position()); };
    }
    for (const ControllerKnob& entry : ControllerKnobs) {
        controls.Get<TVurxPoti>(entry.Knob).OnChange = [this, set = entry.Set](TVurxPoti& sender) {
            (Window.SystemSetup().*set)(static_cast<std::uint8_t>(sender.Position()));
        };
    }
}

void PreferencesArea::BtnPrefsMidiDeviceMouseUp(bool input) {
    TVurxMidiPort& port = Window.Port();
    const QStringList& devices = input ? port.InDevices() : port.OutDevices();
    QString& stored = input ? Window.Prefs().MidiInDevice : Window.Prefs().MidiOutDevice;
    const int current = static_cast<int>(devices.indexOf(stored));
    const int choice = Window.PopupChoice(devices, current + 1, DevicePopupLines);
    if (choice <= 0 || choice > devices.size() || choice == current + 1) {
        return;
    }
    stored = devices.at(choice - 1);
    Window.Controls().Get<TVurxLCD>("LCDMidiPort").SetLine(input ? 1 : 2, stored);
    if (input) {
        port.SetMidiInDevice(stored);
    } else {
        port.SetMidiOutDevice(stored);
    }
}

void PreferencesArea::BtnPrefsHintsMouseUp() {
    const bool show = Window.Controls().Get<TVurxBtn>("BtnPrefsHints").Switched();
    Window.Prefs().ShowHints = show;
    Window.Controls().ShowHints(show);
}

void PreferencesArea::BtnPrefsSceneMouseUp(int sceneMorphByFC) {
    PageControls& controls = Window.Controls();
    controls.Get<TVurxBtn>("BtnPrefsSceneFC").SetSwitched(sceneMorphByFC != 0);
    controls.Get<TVurxBtn>("BtnPrefsSceneMW").SetSwitched(sceneMorphByFC == 0);
    Window.SystemSetup().SetSceneMorphByFC(static_cast<std::uint8_t>(sceneMorphByFC));
}

void PreferencesArea::PotiPrefsKnob1Change(int knob, int position) {
    Window.SystemSetup().SetKnobControlNo(knob, static_cast<std::uint8_t>(position));
}

void PreferencesArea::BtnPrefsResetMouseUp() {
    Window.SystemSetup().ResetControllers();
    Window.OnSettingsReceived(Window.SystemSetup());
}

} // namespace sonvirelle
