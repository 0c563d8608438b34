#pragma once

#include "BankPrompts.h"
#include "MidiPrompts.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace sonvirelle {

inline constexpr const char* ReceiveTimeoutText = "Midi data-receive-timeout !";
inline constexpr const char* ReceiveErrorCaption = "Receive-error";

// What an open or save dialog is asked: its filters ("Text (*.EXT)"), the directory it starts in
// and the name it proposes (a path keeps its own directory).
struct FileQuestion {
    bool Save = false;
    QStringList Filters;
    QString Directory;
    QString ProposedName;
};

// The file the user confirmed and the filter chosen, counted from 1.
struct FileAnswer {
    QString File;
    int FilterIndex = 1;
};

// The open or save dialog over a parent window; nothing when the user cancels.
std::optional<FileAnswer> AskWithFileDialog(QWidget* parent, const FileQuestion& question);

// Every question and message box of the editor window, in one place, so tests answer them: the
// banks' errors and overwrite questions, the MIDI system's errors and the window's own errors.
class EditorPrompts : public BankPrompts, public MidiPrompts {
public:
    // A modal message box with an error icon.
    virtual void ShowError(const QString& text, const QString& caption) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const QString& text, const QString& caption) = 0;
    // The bank and performance file dialogs.
    virtual std::optional<FileAnswer> AskFile(const FileQuestion& question) {
        return AskWithFileDialog(nullptr, question);
    }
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
    bool AskYesNo(const QString& text, const QString& caption) override;
    std::optional<FileAnswer> AskFile(const FileQuestion& question) override {
        return AskWithFileDialog(Parent, question);
    }

private:
    QWidget* Parent;
};

} // namespace sonvirelle
