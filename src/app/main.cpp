#include "AppIcon.h"
#include "ProgramStart.h"
#ifdef SONVIRELLE_AUTOMATION
#include "AutomationHook.h"
#endif

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Sonvirelle"));
    application.setOrganizationName(QStringLiteral("Orvanto"));
    // The icon of every window; the desktop file name ties the windows to the installed entry.
    application.setWindowIcon(sonvirelle::AppIcon::Make());
    QGuiApplication::setDesktopFileName(QStringLiteral(SONVIRELLE_APP_ID));

    sonvirelle::ProgramStartOptions options;
    options.ProgramDir = QApplication::applicationDirPath();
    options.Screen = sonvirelle::PrimaryScreen();
    // The running editor, which may get them, has a working folder of its own.
    for (const QString& file : QApplication::arguments().mid(1)) {
        options.Files.append(QFileInfo(file).absoluteFilePath());
    }
    options.ShowMessage = [](const QString& text) {
        QMessageBox::information(nullptr, QStringLiteral("Sonvirelle"), text);
    };
#ifdef SONVIRELLE_AUTOMATION
    options.OnWindowShown = [](sonvirelle::TMainWindow& window) {
        sonvirelle::StartAutomationHook(window);
    };
#endif
    return sonvirelle::RunProgram(application, options);
}
