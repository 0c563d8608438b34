/*
 * Puts the editor's questions and messages on screen as modal Qt dialogs and turns the answers
 * into plain values. The file dialog is a free function that takes its parent as an argument, so
 * prompts with and without a parent window can share it. The message boxes use the parent stored
 * in the class.
 */
#include "EditorPrompts.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace sonvirelle {

std::optional<FileAnswer> AskWithFileDialog(QWidget* parent, const FileQuestion& question) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(question.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(question.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(question.Filters);
    // The banks ask before overwriting a file themselves.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The directory is set before the name: a proposed name with a path of its own then moves the
    // dialog there, which the opposite order would undo.
    if (!question.Directory.isEmpty()) {
        dialog.setDirectory(question.Directory);
    }
    if (!question.ProposedName.isEmpty()) {
        dialog.selectFile(question.ProposedName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // Turns the position in the list into a number counted from 1: the second filter is found at 1
    // and gives 2. A filter not in the list gives -1 and falls back to 1.
    const int filter = static_cast<int>(question.Filters.indexOf(dialog.selectedNameFilter()));
    return FileAnswer{dialog.selectedFiles().constFirst(), filter < 0 ? 1 : filter + 1};
}

void MessageBoxPrompts::ShowBankError(const std::string& text) {
    ShowError(QString::fromStdString(text), QString::fromLatin1(BankErrorCaption));
}

bool MessageBoxPrompts::ConfirmOverwrite(const std::string& fileName) {
    // Only Yes allows the overwrite; No, or closing the box, gives false.
    return QMessageBox::question(Parent, QString::fromLatin1(FileExistsCaption),
                                 QString::fromStdString(OverwriteQuestion(fileName)),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool MessageBoxPrompts::AskYesNo(const QString& text, const QString& caption) {
    return QMessageBox::question(Parent, caption, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void MessageBoxPrompts::ShowMidiError(const QString& text) {
    QMessageBox::warning(Parent, QString(), text);
}

void MessageBoxPrompts::ShowError(const QString& text, const QString& caption) {
    QMessageBox::critical(Parent, caption, text);
}

} // namespace sonvirelle
