#pragma once

namespace sonvirelle {

class PageControls;
class TSystemSetup;
struct Preferences;

// What the preferences panel shows of the stored preferences and of the instrument's settings.
class PreferencesDisplay {
public:
    PreferencesDisplay(PageControls& controls, const Preferences& settings)
        : Controls(controls), Settings(settings) {}

    // The switches of the stored preferences, and the hints on or off.
    void ShowPreferences();
    // The instrument's MIDI devices on the port display.
    void ShowMidiDevices();
    // The instrument's controller assignments and scene source.
    void ShowSettings(const TSystemSetup& setup);

private:
    PageControls& Controls;
    const Preferences& Settings;
};

} // namespace sonvirelle
