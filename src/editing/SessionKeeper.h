#pragma once

#include "SessionData.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <utility>

namespace sonvirelle {

class EditSteps;
class EditorModel;
class SessionWriter;
class UserPrompts;
struct Preferences;

// Keeps the editor's session in the session folder: puts the last session back at start when it
// holds work not saved to files, writes the session again shortly after the model or the history
// announce a change (off the editor's thread), and a last time when the editor closes. A session
// that cannot be written is reported once and tried again until it is written; editing goes on.
class SessionKeeper : public QObject {
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Session"); // of its messages
    // The session is written this long after a change, once for all changes meanwhile.
    static constexpr int WriteDelayMs = 250;

    SessionKeeper(EditorModel& model, EditSteps& steps, UserPrompts& prompts,
                  const Preferences& settings, QString folder);
    ~SessionKeeper() override;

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

signals:
    void Status(const QString& line1, const QString& line2);

private:
    void Apply(SessionData session);
    void WriteResult(const QString& problem);

    EditorModel& Model;
    EditSteps& History;
    UserPrompts& Prompts;
    const Preferences& Settings;
    QString Folder;
    QTimer WriteDelay;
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
