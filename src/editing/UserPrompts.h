#pragma once

#include "BankPrompts.h"
#include "MidiPrompts.h"

#include <QString>

namespace sonvirelle {

inline constexpr const char* ReceiveTimeoutText = "Midi data-receive-timeout !";
inline constexpr const char* ReceiveErrorCaption = "Receive-error";

// What the editing layer asks the user or tells them: the banks' errors and overwrite questions,
// the MIDI system's errors, and its own errors and yes-or-no questions. The window answers with
// message boxes; tests answer in place.
class UserPrompts : public BankPrompts, public MidiPrompts {
public:
    // A modal message with an error icon.
    virtual void ShowError(const QString& text, const QString& caption) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const QString& text, const QString& caption) = 0;
};

} // namespace sonvirelle
