#pragma once

#include "SessionData.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace sonvirelle {

class SessionWriter;
class TMainWindow;

// Keeps the window's session in the session folder: puts the last session back at start when it
// holds work not saved to files, writes the session again whenever it changed (off the window's
// thread), and a last time when the window closes. A session that cannot be written is reported
// once and tried again until it is written; editing goes on.
class SessionKeeper {
public:
    static inline const QString Caption = QStringLiteral("Session"); // of its messages

    SessionKeeper(TMainWindow& window, QString folder);
    ~SessionKeeper();

    // Before the first performance is sent: the last session's banks, names, marks, history and
    // the performance being edited, when it holds unsaved work; false when nothing was restored.
    bool Restore();
    // The edit layer the restored session was on; shown once the window is complete.
    int RestoredLayer() const { return Layer; }
    // What the user must be told about the last session (it was set aside), once the window is
    // on screen; empty when nothing.
    QString TakeMessage() { return std::exchange(Message, QString()); }
    // Writes the session when it differs from the last one written.
    void Poll();
    // Writes the session one last time and waits until it is on the disk. When it cannot be
    // written and holds work not saved to files, asks whether to close all the same; false when
    // the user keeps the window open.
    bool Close();

    SessionData Snapshot() const;

private:
    void Apply(SessionData session);
    void WriteResult(const QString& problem);

    TMainWindow& Window;
    QString Folder;
    // The writer's results reach the keeper through this object, so one still on its way when
    // the keeper goes is dropped with it.
    QObject Results;
    std::unique_ptr<SessionWriter> Writer;
    std::optional<SessionData> LastSubmitted;
    int Layer = 1;
    QString Message;
    bool ProblemShown = false;
};

} // namespace sonvirelle
