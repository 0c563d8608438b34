#pragma once

#include "SessionData.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace sonvirelle {

// Writes the session file on a thread of its own, so a knob drag never waits for the disk.
// Submit hands over a session and returns at once; when sessions come faster than they are
// written, only the newest is written. Each write goes to a temporary file in the same folder,
// is flushed to the disk and then renamed over the file, so the file is always a whole session.
// A write that fails (a full disk) is tried again, after a pause that grows with each failure,
// until it is written or a newer session takes its place.
class SessionWriter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration FirstRetry = std::chrono::milliseconds(500);
    static constexpr Clock::duration LongestRetry = std::chrono::seconds(30);

    // `file` is created with its folder as needed. OnResult is called on `context`'s thread
    // after each write: an empty text when it worked, else why it did not.
    SessionWriter(QString file, QObject* context);
    ~SessionWriter();
    SessionWriter(const SessionWriter&) = delete;
    SessionWriter& operator=(const SessionWriter&) = delete;

    std::function<void(const QString& problem)> OnResult;

    void Submit(SessionData session);
    // Writes what is not yet on the disk at once, without waiting for the next retry, and
    // returns when it is written or the attempt failed: the problem, or an empty text.
    QString Flush();

    // One write, on the caller's thread; the problem, or an empty text.
    static QString Write(const QString& file, const SessionData& session);

private:
    void Run();
    void Report(const QString& problem);

    QString File;
    QObject* Context; // outlives the writer
    std::mutex Mutex;
    std::condition_variable Wake;
    std::condition_variable Written;
    std::optional<SessionData> Pending; // not yet on the disk
    bool Busy = false;
    bool Stopping = false;
    bool WriteNow = false;        // a Flush waits: no pause before the next attempt
    std::uint64_t Attempts = 0;   // counts the attempts, so Flush sees its own end
    QString LastProblem;          // of the last attempt
    Clock::duration RetryPause{}; // zero while the last write worked
    Clock::time_point RetryAt{};
    std::thread Worker;
};

} // namespace sonvirelle
