#pragma once

#include "UserPrompts.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace sonvirelle {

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
// editing layer's prompts and the file dialogs.
class EditorPrompts : public UserPrompts {
public:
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
