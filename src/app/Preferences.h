#pragma once

// The editor's own preferences: the two MIDI device names, hints, the long transfer pause and
// the envelope groups the layer randomizer touches. They live in QSettings (the registry key
// Software\Orvanto\Sonvirelle\Zq4n on Windows, an INI file under the user's configuration folder
// elsewhere) as string values, booleans as "1" and "0": the seven the editor always had and the new
// RestoreSession.

#include <QString>

class QSettings;

namespace sonvirelle {

struct Preferences {
    QString MidiInDevice;
    QString MidiOutDevice;
    bool ShowHints = true;
    bool LongDelay = false;
    bool RandomizeAEG = false;
    bool RandomizeFEG = false;
    bool RandomizePEG = false;
    // Beyond the seven: bring back the last session's unsaved work at start.
    bool RestoreSession = true;
};

// The pause between two performances of a bank send or receive, in milliseconds.
inline constexpr int BlockDelay = 100;
constexpr int TransferPause(const Preferences& preferences) {
    return preferences.LongDelay ? 3 * BlockDelay : BlockDelay;
}

// The user's store: organisation "Orvanto", application "Sonvirelle", group "Zq4n".
Preferences LoadPreferences();
void SavePreferences(const Preferences& preferences);

// The same on a given store, positioned at its root (tests use a store of their own).
Preferences LoadPreferences(QSettings& settings);
void SavePreferences(const Preferences& preferences, QSettings& settings);

} // namespace sonvirelle
