#pragma once

#include "BuiltInEmulatorBackend.h"
#include "Preferences.h"

namespace sonvirelle::testing {

// The settings of an editor on the built-in instrument, with no retries, backups or verifying.
inline Preferences BuiltInInstrumentSettings() {
    Preferences preferences;
    preferences.MidiInDevice = QString::fromLatin1(BuiltInEmulatorName);
    preferences.MidiOutDevice = preferences.MidiInDevice;
    preferences.TransferRetries = 0;
    preferences.BackupBeforeSend = false;
    preferences.VerifyAfterSend = false;
    return preferences;
}

} // namespace sonvirelle::testing
