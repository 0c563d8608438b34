#pragma once

#include "GestureQueue.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace sonvirelle {

class TMainWindow;
class TVurxLCD;

// The hook's commands, one line each, answered by "ok [what]" or "error <reason>":
//   click <place> [left|right|middle]   dclick <place>      drag <place> dx dy
//   drop <place> <place>      key <key sequence>      type <text>
//   popup      pick <item text>       modal      press-button <text>      file-dialog <path>
//   value <name> [row N]      perf [bank slot]      status      focus      title
//   grab <png> [name]
//   idle      quit
// A place is a control's name, optionally followed by a point "x y" in it, "row N" of a list or
// "thumb" of a slider; without one it is the control's centre. Gestures are answered as soon as
// their target is found and then carried out from the event loop, one after the other, so a gesture
// that opens a dialog or a popup list (which wait in an event loop of their own) does not hold the
// answer back; the next commands are then taken inside that dialog's loop. Queries answer at once:
// a test waits for what it expects to show.
class AutomationCommands {
public:
    explicit AutomationCommands(TMainWindow& window);
    // The window the commands drive, as the owner of what serves them.
    QObject& Owner();

    QString Run(const QString& line);

private:
    struct Place {
        QPointer<QWidget> Widget;
        QPoint Point;
    };
    using Handler = QString (AutomationCommands::*)(const QString& argument);
    struct Command {
        const char* Name;
        Handler Run;
        const char* Usage;
    };
    static const Command Commands[];

    QString Click(const QString& argument);
    QString DoubleClick(const QString& argument);
    QString Drag(const QString& argument);
    QString Drop(const QString& argument);
    QString Key(const QString& argument);
    QString Type(const QString& argument);
    QString Popup(const QString& argument);
    QString Pick(const QString& argument);
    QString Modal(const QString& argument);
    QString PressButton(const QString& argument);
    QString FileDialog(const QString& argument);
    QString Value(const QString& argument);
    QString Perf(const QString& argument);
    QString Status(const QString& argument);
    // The control that has the keyboard and the name a screen reader says for it.
    QString Focus(const QString& argument);
    QString Activate(const QString& argument);
    QString Title(const QString& argument);
    QString WindowState(const QString& argument);
    QString Grab(const QString& argument);
    QString Idle(const QString& argument);
    QString Quit(const QString& argument);

    // The shown widget of that name: a control of the window, a dialog's child or a popup item.
    QWidget* Find(const QString& name) const;
    // Reads a place from the front of words, removing what it used; the error text when it fails.
    std::optional<Place> TakePlace(QStringList& words, QString& error) const;
    // Runs a gesture from the event loop, after the reply has gone.
    void Later(std::function<void()> gesture);
    // The dialog the user must answer first, if any.
    static QWidget* ActiveModal();

    TMainWindow& Window;
    // What status reports, found when the hook is made.
    const TVurxLCD& PerformanceDisplay;
    GestureQueue Gestures;
};

} // namespace sonvirelle
