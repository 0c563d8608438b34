#pragma once

// What the editing layer's tests share: prompts that answer and remember, and a wait that runs
// the event loop.

#include "BuiltInInstrumentSettings.h"
#include "EventLoopWait.h"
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

inline bool WaitFor(const std::function<bool()>& done, qint64 ms = 5000) {
    return WaitUntil(done, std::chrono::milliseconds(ms));
}

} // namespace sonvirelle::testing
