#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QApplication;

namespace sonvirelle {

class TMainWindow;

// What the start-up checks look at.
struct ScreenInfo {
    int Width = 0;
    int Height = 0;
    int ColorDepth = 0; // bits per pixel; 0 counts as 8
};

// The message that refuses the start, or nothing: the screen first, then the catalogue.
std::optional<QString> StartupRefusal(const ScreenInfo& screen, bool catalogueFound);

// The primary screen as the checks see it.
ScreenInfo PrimaryScreen();

struct ProgramStartOptions {
    QString ProgramDir;
    ScreenInfo Screen;
    // Bank, performance and SysEx files to open, as absolute paths; a second start hands them
    // to the editor already running.
    QStringList Files;
    // Shows a refusal; a plain message box in the program.
    std::function<void(const QString& text)> ShowMessage;
    // Called with the editor window once it is created and shown (tests look at it there).
    std::function<void(TMainWindow& window)> OnWindowShown;
};

// The program: the checks, the splash while the editor window is created, then the event loop.
// Returns the program's exit code; 1 when a check refused the start.
int RunProgram(QApplication& application, const ProgramStartOptions& options);

} // namespace sonvirelle
