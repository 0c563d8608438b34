#pragma once

// The editor's own preferences: the MIDI device names (the instrument's two, the controller
// keyboard's), hints, the long transfer pause, the envelope groups the layer randomizer touches,
// how bank transfers protect the user's work, finding the instrument and bringing back the last
// session. They live in an INI file under the user's configuration folder
// (DataPaths::PreferencesPath), group "Zq4n", as string values, booleans as "1" and "0", numbers in
// decimal.

#include <QString>

class QSettings;

namespace sonvirelle {

struct Preferences {
    QString MidiInDevice;
    QString MidiOutDevice;
    // The controller keyboard whose playing goes through to the instrument; empty for none.
    QString ControllerInDevice;
    bool ShowHints = true;
    bool LongDelay = false;
    bool RandomizeAEG = false;
    bool RandomizeFEG = false;
    bool RandomizePEG = false;
    // How often a bank transfer asks again for an answer that is missing, late or malformed
    // (0..10); 0 is the plain one-request-one-answer exchange.
    int TransferRetries = 2;
    // Before a send overwrites slots of a user bank, keep what they held in a backup file.
    bool BackupBeforeSend = true;
    // After a send, read the slots back and compare.
    bool VerifyAfterSend = true;
    // Look for the instrument among the MIDI devices when no device is stored or a stored one is
    // absent.
    bool FindInstrument = true;
    // Beyond the seven: bring back the last session's unsaved work at start.
    bool RestoreSession = true;
    // The size of the window and everything in it, in percent (MinZoom..MaxZoom, a multiple of
    // ZoomStep).
    int Zoom = 100;
    // The library's set list the stage view played last (0: none yet).
    qint64 StageSetList = 0;
    // What exploring sounds leaves alone: section and parameter names, comma-separated.
    QString ExploreLocks;
};

inline constexpr int MaxTransferRetries = 10;

inline constexpr int MinZoom = 75;
inline constexpr int MaxZoom = 300;
inline constexpr int ZoomStep = 25;

// The pause between two performances of a bank send or receive, in milliseconds.
inline constexpr int BlockDelay = 100;
constexpr int TransferPause(const Preferences& preferences) {
    return preferences.LongDelay ? 3 * BlockDelay : BlockDelay;
}

// The user's store, DataPaths::PreferencesPath().
Preferences LoadPreferences();
void SavePreferences(const Preferences& preferences);

// The same on a given store, positioned at its root (tests use a store of their own).
Preferences LoadPreferences(QSettings& settings);
void SavePreferences(const Preferences& preferences, QSettings& settings);

// Stores the zoom alone, the moment the musician changes it: a crash or a killed session keeps
// it, and the other preferences are not written before the window saves them.
void SaveZoom(int percent);
void SaveZoom(int percent, QSettings& settings);
// The same for the explore locks, stored the moment they change.
void SaveExploreLocks(const QString& locks);
void SaveExploreLocks(const QString& locks, QSettings& settings);

} // namespace sonvirelle
