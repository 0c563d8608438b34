#include "EditorPrompts.h"

#include <QMessageBox>

namespace sonvirelle {

void MessageBoxPrompts::ShowBankError(const std::string& text) {
    ShowError(QString::fromStdString(text), QString::fromLatin1(BankErrorCaption));
}

bool MessageBoxPrompts::ConfirmOverwrite(const std::string& fileName) {
    return QMessageBox::question(Parent, QString::fromLatin1(FileExistsCaption),
                                 QString::fromStdString(OverwriteQuestion(fileName)),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void MessageBoxPrompts::ShowMidiError(const QString& text) {
    QMessageBox::warning(Parent, QString(), text);
}

void MessageBoxPrompts::ShowError(const QString& text, const QString& caption) {
    QMessageBox::critical(Parent, caption, text);
}

} // namespace sonvirelle
