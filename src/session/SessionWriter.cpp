#include "SessionWriter.h"

#include "SessionFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QSaveFile>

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

void SessionWriter::Flush() {
    std::unique_lock lock(Mutex);
    Written.wait(lock, [this] { return !Pending && !Busy; });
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
        Wake.wait(lock, [this] { return Pending || Stopping; });
        if (!Pending) {
            return; // stopping with nothing left to write
        }
        SessionData session = std::move(*Pending);
        Pending.reset();
        Busy = true;
        lock.unlock();
        const QString problem = Write(File, session);
        lock.lock();
        Busy = false;
        Written.notify_all();
        if (Context != nullptr && OnResult) {
            QMetaObject::invokeMethod(
                Context, [callback = OnResult, problem] { callback(problem); },
                Qt::QueuedConnection);
        }
    }
}

} // namespace sonvirelle
