#pragma once

// What the editing layer's tests share: prompts that answer and remember, and a wait that runs
// the event loop.

#include "BuiltInEmulatorBackend.h"
#include "EventLoopWait.h"
#include "Preferences.h"
#include "UserPrompts.h"

#include <QStringList>

#include <functional>

namespace sonvirelle::testing {

class QuietPrompts : public UserPrompts {
public:
    QStringList Errors;
    bool Answer = true;

    void ShowBankError(const std::string& text) override { Errors << QString::fromStdString(text); }
    bool ConfirmOverwrite(const std::string&) override { return true; }
    void ShowMidiError(const QString& text) override { Errors << text; }
    void ShowError(const QString& text, const QString&) override { Errors << text; }
    bool AskYesNo(const QString&, const QString&) override { return Answer; }
};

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

inline bool WaitFor(const std::function<bool()>& done, qint64 ms = 5000) {
    return WaitUntil(done, std::chrono::milliseconds(ms));
}

} // namespace sonvirelle::testing
