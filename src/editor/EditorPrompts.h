#pragma once

#include "BankPrompts.h"
#include "MidiPrompts.h"

#include <QString>

class QWidget;

namespace sonvirelle {

inline constexpr const char* ReceiveTimeoutText = "Midi data-receive-timeout !";
inline constexpr const char* ReceiveErrorCaption = "Receive-error";

// Every question and message box of the editor window, in one place, so tests answer them: the
// banks' errors and overwrite questions, the MIDI system's errors and the window's own errors.
class EditorPrompts : public BankPrompts, public MidiPrompts {
public:
    // A modal message box with an error icon.
    virtual void ShowError(const QString& text, const QString& caption) = 0;
};

// The prompts as message boxes over a parent window.
class MessageBoxPrompts : public EditorPrompts {
public:
    explicit MessageBoxPrompts(QWidget* parent = nullptr) : Parent(parent) {}
    void SetParent(QWidget* parent) { Parent = parent; }

    void ShowBankError(const std::string& text) override;
    bool ConfirmOverwrite(const std::string& fileName) override;
    void ShowMidiError(const QString& text) override;
    void ShowError(const QString& text, const QString& caption) override;

private:
    QWidget* Parent;
};

} // namespace sonvirelle
