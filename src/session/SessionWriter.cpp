#include "SessionWriter.h"

#include "SessionFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QSaveFile>

#include <algorithm>

namespace sonvirelle {

SessionWriter::SessionWriter(QString file, QObject* context)
    : File(std::move(file)), Context(context), Worker([this] { Run(); }) {}

SessionWriter::~SessionWriter() {
    {
        std::lock_guard lock(Mutex);
        Stopping = true;
    }
    Wake.notify_all();
    Worker.join();
}

void SessionWriter::Submit(SessionData session) {
    {
        std::lock_guard lock(Mutex);
        Pending = std::move(session);
    }
    Wake.notify_all();
}

QString SessionWriter::Flush() {
    std::unique_lock lock(Mutex);
    // An attempt under way may have started before the newest Submit: wait for one that starts
    // after this call.
    const std::uint64_t started = Attempts + (Busy ? 1 : 0);
    WriteNow = true;
    Wake.notify_all();
    Written.wait(lock, [&] { return !Busy && (!Pending || Attempts > started); });
    WriteNow = false;
    return Pending ? LastProblem : QString();
}

QString SessionWriter::Write(const QString& file, const SessionData& session) {
    if (!QDir().mkpath(QFileInfo(file).path())) {
        return QStringLiteral("the folder %1 cannot be made").arg(QFileInfo(file).path());
    }
    // QSaveFile writes beside the file, flushes it to the disk and renames it over the file.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        return out.errorString();
    }
    const QByteArray bytes = SessionFile::Encode(session);
    if (out.write(bytes) != bytes.size()) {
        const QString problem = out.errorString();
        out.cancelWriting();
        return problem;
    }
    return out.commit() ? QString() : out.errorString();
}

void SessionWriter::Run() {
    std::unique_lock lock(Mutex);
    for (;;) {
        const auto due = [this] {
            return Stopping || (Pending && (WriteNow || RetryPause == Clock::duration::zero() ||
                                            Clock::now() >= RetryAt));
        };
        if (Pending && RetryPause != Clock::duration::zero()) {
            Wake.wait_until(lock, RetryAt, due);
        } else {
            Wake.wait(lock, due);
        }
        if (!due()) {
            continue; // woken early by a Submit while waiting out a pause
        }
        if (!Pending) {
            return; // stopping with nothing left to write
        }
        SessionData session = std::move(*Pending);
        Pending.reset();
        WriteNow = false; // this is the attempt a Flush waits for
        Busy = true;
        lock.unlock();
        const QString problem = Write(File, session);
        lock.lock();
        Busy = false;
        ++Attempts;
        LastProblem = problem;
        if (problem.isEmpty()) {
            RetryPause = Clock::duration::zero();
        } else {
            if (!Pending) {
                Pending = std::move(session); // nothing newer came meanwhile: try it again
            }
            RetryPause = std::clamp<Clock::duration>(RetryPause * 2, FirstRetry, LongestRetry);
            RetryAt = Clock::now() + RetryPause;
        }
        Written.notify_all();
        if (Stopping) {
            return; // one last attempt, with no one left to tell
        }
        Report(problem);
    }
}

void SessionWriter::Report(const QString& problem) {
    if (Context != nullptr && OnResult) {
        QMetaObject::invokeMethod(
            Context, [callback = OnResult, problem] { callback(problem); }, Qt::QueuedConnection);
    }
}

} // namespace sonvirelle
