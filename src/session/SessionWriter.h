#pragma once

#include "SessionData.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace sonvirelle {

// Writes the session file on a thread of its own, so a knob drag never waits for the disk.
// Submit hands over a session and returns at once; when sessions come faster than they are
// written, only the newest is written. Each write goes to a temporary file in the same folder,
// is flushed to the disk and then renamed over the file, so the file is always a whole session.
class SessionWriter {
public:
    // `file` is created with its folder as needed. OnResult is called on `context`'s thread
    // after each write: an empty text when it worked, else why it did not.
    SessionWriter(QString file, QObject* context);
    ~SessionWriter();
    SessionWriter(const SessionWriter&) = delete;
    SessionWriter& operator=(const SessionWriter&) = delete;

    std::function<void(const QString& problem)> OnResult;

    void Submit(SessionData session);
    // Returns once everything submitted so far is written.
    void Flush();

    // One write, on the caller's thread; the problem, or an empty text.
    static QString Write(const QString& file, const SessionData& session);

private:
    void Run();

    QString File;
    QObject* Context; // outlives the writer
    std::mutex Mutex;
    std::condition_variable Wake;
    std::condition_variable Written;
    std::optional<SessionData> Pending;
    bool Busy = false;
    bool Stopping = false;
    std::thread Worker;
};

} // namespace sonvirelle
